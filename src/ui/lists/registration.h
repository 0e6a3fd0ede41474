#pragma once

namespace Vyx::RxMvvm {

/// Registers the list controls and their bind components, along with the views that they build on.
void RegisterListsTypes();

}  // namespace Vyx::RxMvvm
