#pragma once

namespace Qev::Qaz::Portable::Shared {

/// Describes the match contract records, and the content records that they name, to reflection. Repeatable.
void RegisterMatchContractTypes();

}  // namespace Qev::Qaz::Portable::Shared
