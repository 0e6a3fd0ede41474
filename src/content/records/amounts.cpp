#include "content/records/amounts.h"

#include <algorithm>

#include "base/collections.h"
#include "base/format.h"
#include "base/reflection/value.h"
#include "base/text.h"

namespace Vyx::Portable::Reference {
namespace {

/// The amounts that are plain numbers rather than item maps, by the class that holds them.
constexpr std::pair<std::string_view, std::string_view> plainAmounts[] = {
    {"ChestDropRef", "currencyMin1 currencyMax1 currencyMin2 currencyMax2"},
    {"IapRef", "defaultPrice"},
};

/// The item maps that are changes of the inventory rather than prices or rewards: the rules apply them whole, taking a
/// negative amount from the player and refusing the map when the player cannot cover it.
constexpr std::pair<std::string_view, std::string_view> appliedMaps[] = {
    {"GameplayTutorialStepRef", "rewards hiddenRewards"},
    {"DialogRef", "rewards"},
};

const Base::Type& RecordClass(std::string_view name) {
    return Base::Deref(Base::Type::Find(name, Base::TypeOf<EntityRef>()));
}

bool IsApplied(const Base::Type& recordClass, const Base::Member& member) {
    return std::ranges::any_of(appliedMaps, [&](const auto& row) {
        return RecordClass(row.first).IsAssignableFrom(recordClass) &&
               Base::Contains(Base::Split(row.second, " "), member.name());
    });
}

struct AmountFields {
    std::vector<const Base::Member*> itemMaps;
    std::vector<const Base::Member*> numbers;
};

AmountFields AmountFieldsOf(const Base::Type& recordClass) {
    AmountFields fields;
    for (const Base::Member* member : recordClass.Members()) {
        if (member->type() == Base::TypeOf<Amounts>() && !IsApplied(recordClass, *member))
            fields.itemMaps.push_back(member);
    }
    for (const auto& [className, names] : plainAmounts) {
        if (!RecordClass(className).IsAssignableFrom(recordClass)) continue;
        for (const std::string& name : Base::Split(names, " "))
            fields.numbers.push_back(&Base::Deref(recordClass.FindMember(name)));
    }
    return fields;
}

/// Of every record class there is when content is first read, so that reading looks a class up rather than walks it.
const Base::Map<const Base::Type*, AmountFields>& AmountFieldsOfAllClasses() {
    static const Base::Map<const Base::Type*, AmountFields> all = [] {
        Base::Map<const Base::Type*, AmountFields> fields;
        for (const Base::Type* type : Base::Type::All()) {
            if (Base::TypeOf<EntityRef>().IsAssignableFrom(*type)) fields.Set(type, AmountFieldsOf(*type));
        }
        return fields;
    }();
    return all;
}

}  // namespace

std::vector<NegativeAmount> NegativeAmountsOf(const EntityRef& record) {
    const Base::Type& recordClass = Base::RuntimeTypeOf(record);
    const AmountFields* known = AmountFieldsOfAllClasses().Find(&recordClass);
    const AmountFields fields = known ? AmountFields{} : AmountFieldsOf(recordClass);
    const AmountFields& amounts = known ? *known : fields;
    const Base::Value object = Base::Value::Borrow(record);
    std::vector<NegativeAmount> found;
    for (const Base::Member* member : amounts.itemMaps) {
        for (const auto& [id, amount] : *static_cast<const Amounts*>(member->Address(object))) {
            if (amount < 0) found.push_back({member->name(), Base::Format("'{0}': {1}", id, amount)});
        }
    }
    for (const Base::Member* member : amounts.numbers) {
        const Base::Value amount = member->type().Load(member->Address(object));
        if (amount.ToDouble() < 0) found.push_back({member->name(), amount.ToString()});
    }
    return found;
}

void RefuseNegativeAmounts(const EntityRef& record) {
    const std::vector<NegativeAmount> negative = NegativeAmountsOf(record);
    if (negative.empty()) return;
    throw Base::InvalidDataException(
        Base::Format("The record '{0}' has {1} in its field {2}: an amount is never below zero.", record.id,
                     negative.front().amount, negative.front().field));
}

}  // namespace Vyx::Portable::Reference
