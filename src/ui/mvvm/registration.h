#pragma once

namespace Vyx::RxMvvm {

/// Registers the views and bind components, and the engine's types that their templates use.
void RegisterMvvmTypes();

}  // namespace Vyx::RxMvvm
