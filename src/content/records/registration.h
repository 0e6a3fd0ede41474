#pragma once

namespace Vyx::Portable::Reference {

/// Describes every record class and hands the schema to the content database. Call it before reading content.
void RegisterContentRecordsTypes();

}  // namespace Vyx::Portable::Reference
