/*
 * Holds the process-wide state that reading and writing records depend on, in one object made at
 * first use. Field formatters are made on demand and kept, while the class tables are built from a
 * layout in one go. An initializer has to be registered before Init, which runs it under the
 * mutex. The plain getters and setters take no lock, so the values must be in place before threads
 * share them.
 */
#include "content/database/format/static_caches.h"

#include <atomic>
#include <mutex>

namespace Qev::Reference {
namespace {

struct Tables {
    // Recursive, because Init holds it while the initializer runs, and an initializer that asks
    // for a formatter locks it again on the same thread.
    std::recursive_mutex mutex;
    Base::Map<const Base::Type*, std::unique_ptr<Formatter>> formatters;
    // Owns the class formatters; the map by type points to the same objects.
    std::vector<std::unique_ptr<IClassFormatter>> byTypeId;
    Base::Map<const Base::Type*, const IClassFormatter*> byType;
    Base::Map<std::string, const Base::Type*> nameToType;
    ContentLayout layout{{}};
    StaticCaches::RecordCheck recordCheck = nullptr;
    std::optional<int64_t> version;
    void (*initializer)() = nullptr;
    std::atomic<bool> isInitialized = false;
};

Tables& TheTables() {
    static Tables tables;
    return tables;
}

}  // namespace

const Formatter& StaticCaches::GetFormatter(const Base::Type& type) {
    Tables& tables = TheTables();
    const std::scoped_lock lock(tables.mutex);
    if (const auto* cached = tables.formatters.Find(&type)) return **cached;
    std::unique_ptr<Formatter> formatter = MakePrimitiveFormatter(type);
    if (!formatter) formatter = MakeCompositeFormatter(type);
    if (!formatter) throw Base::NotSupportedException("A content file cannot hold a " + type.fullName() + ".");
    // Only a finished formatter is added, so a type that raises leaves no entry behind.
    return *tables.formatters.Add(&type, std::move(formatter));
}

void StaticCaches::SetLayout(ContentLayout layout) {
    Tables& tables = TheTables();
    tables.byTypeId.clear();
    for (const Base::Type* type : layout.classes()) {
        const bool isConcrete = !ContentLayout::IsAbstract(*type);
        // An abstract class still takes a slot, which keeps each index equal to the position in
        // the layout. With an abstract class first and a concrete one second, slot 0 is null and
        // the second class gets index 1.
        tables.byTypeId.push_back(isConcrete ? MakeClassFormatter(*type, Base::Count(tables.byTypeId)) : nullptr);
        if (!isConcrete) continue;
        tables.byType.Set(type, tables.byTypeId.back().get());
        tables.nameToType.Set(type->name(), type);
    }
    // Moved last, because the loop above still reads its classes.
    tables.layout = std::move(layout);
}

const ContentLayout& StaticCaches::layout() { return TheTables().layout; }

void StaticCaches::SetRecordCheck(RecordCheck check) { TheTables().recordCheck = check; }

StaticCaches::RecordCheck StaticCaches::recordCheck() { return TheTables().recordCheck; }

const std::vector<std::unique_ptr<IClassFormatter>>& StaticCaches::classFormattersByTypeId() {
    return TheTables().byTypeId;
}

const Base::Map<const Base::Type*, const IClassFormatter*>& StaticCaches::classFormattersByType() {
    return TheTables().byType;
}

const Base::Map<std::string, const Base::Type*>& StaticCaches::nameToType() { return TheTables().nameToType; }

int64_t GeneratedCodeVersion::version() {
    ThrowIfNotSet();
    return *TheTables().version;
}

void GeneratedCodeVersion::SetVersion(int64_t version) { TheTables().version = version; }

void GeneratedCodeVersion::ThrowIfNotSet() {
    if (!TheTables().version) {
        throw Base::InvalidOperationException(
            "GeneratedCodeVersion.version is not set, please call SerializationInitializer.Init() before using "
            "Reference");
    }
}

void ReferenceInitializer::Register(void (*initializer)()) {
    const std::scoped_lock lock(TheTables().mutex);
    TheTables().initializer = initializer;
}

void ReferenceInitializer::Init() {
    Tables& tables = TheTables();
    // Spares later calls the lock. The second test, under the lock, stops a thread that waited
    // there from running the initializer again.
    if (tables.isInitialized) return;
    const std::scoped_lock lock(tables.mutex);
    if (tables.isInitialized) return;
    if (!tables.initializer)
        throw Base::InvalidOperationException("Generated code for reference serialization/deserialization is missing");
    tables.initializer();
    // Set last, so that a thread which passes the unlocked test finds the work done. Until then
    // the flag is false even for the initializer itself, which must not call Init: the recursive
    // mutex would let it in and start it over.
    tables.isInitialized = true;
}

}  // namespace Qev::Reference
