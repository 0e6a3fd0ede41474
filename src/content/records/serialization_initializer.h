#pragma once

namespace Vyx::Serialization {

/// Ties the record classes to the content file: gives each its type index and its formatter, and sets the version
/// stamp.
class SerializationInitializer {
public:
    /// The content database calls it before the first file; `RegisterContentRecordsTypes()` arranges that.
    static void Init();
};

}  // namespace Vyx::Serialization
