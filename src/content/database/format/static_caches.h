#pragma once

#include "content/database/format/content_layout.h"
#include "content/database/format/formatter.h"

namespace Qev::Reference {

/// The formatters of the process. The schema fills the class tables once; from then on they are only read.
class StaticCaches {
public:
    /// The shared formatter of a field type. Raises `NotSupportedException` for a type that no record may have.
    static const Formatter& GetFormatter(const Base::Type& type);
    template <class T>
    static const Formatter& GetFormatter() {
        return GetFormatter(Base::TypeOf<T>());
    }

    /// Makes a formatter for each concrete class of the layout, under its type index.
    static void SetLayout(ContentLayout layout);
    static const ContentLayout& layout();

    /// Null at the index of an abstract class.
    static const std::vector<std::unique_ptr<IClassFormatter>>& classFormattersByTypeId();
    static const Base::Map<const Base::Type*, const IClassFormatter*>& classFormattersByType();
    /// The concrete classes.
    static const Base::Map<std::string, const Base::Type*>& nameToType();

    /// What a record must meet beyond its layout for the game to use it: it raises for a record that does not, and the
    /// reader runs it on every record that it fills.
    using RecordCheck = void (*)(const EntityRef& record);
    static void SetRecordCheck(RecordCheck check);
    static RecordCheck recordCheck();
};

/// The stamp of the record schema, which heads every content file.
class GeneratedCodeVersion {
public:
    static int64_t version();
    static void SetVersion(int64_t version);
    static void ThrowIfNotSet();
};

/// Sets the schema up before the first file is read or written.
class ReferenceInitializer {
public:
    static void Register(void (*initializer)());
    /// Runs the registered initializer once, from any thread. After a failure the next call tries again.
    static void Init();
};

}  // namespace Qev::Reference
