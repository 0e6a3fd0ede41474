#include "content/records/serialization_initializer.h"

#include "content/database/format/static_caches.h"
#include "content/records/amounts.h"
#include "content/records/describe_record.h"

namespace Vyx::Serialization {
namespace {

/// The layout of the files that shipped while the stamp was set by hand. Those files carry this stamp and keep loading
/// for as long as the layout stands; any other layout has a stamp made of its digest.
constexpr Qev::Reference::ShippedLayout shippedLayouts[] = {{"2febfa839f0c7c145b4eb7e704addd0c", 994306579}};

/// The base record class and every described record: the records' descriptions are the list of classes.
std::vector<const Base::Type*> DescribedRecordClasses() {
    const Base::Type& base = Base::TypeOf<Qev::Reference::EntityRef>();
    const std::string scope = std::string(Portable::Reference::recordNamespace) + ".";
    std::vector<const Base::Type*> classes;
    for (const Base::Type* type : Base::Type::All()) {
        if (type == &base || (base.IsAssignableFrom(*type) && type->fullName().starts_with(scope)))
            classes.push_back(type);
    }
    return classes;
}

}  // namespace

void SerializationInitializer::Init() {
    if (!Qev::Reference::StaticCaches::classFormattersByTypeId().empty()) return;
    Qev::Reference::ContentLayout layout(DescribedRecordClasses());
    const int64_t stamp = layout.Stamp(shippedLayouts);
    Qev::Reference::StaticCaches::SetLayout(std::move(layout));
    Qev::Reference::StaticCaches::SetRecordCheck(&Portable::Reference::RefuseNegativeAmounts);
    Qev::Reference::GeneratedCodeVersion::SetVersion(stamp);
}

}  // namespace Vyx::Serialization
