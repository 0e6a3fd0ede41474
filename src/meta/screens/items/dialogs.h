#pragma once

#include "foundation/di/factories.h"
#include "meta/screens/items/names.h"

namespace Qev::Qaz::UI::Meta {

/// Builds a dialog from `arguments` followed by `Services`, shows it in the foreground, and disposes it once it has
/// left.
template <class Dialog, class... Services, class... Arguments>
Async::Task<> OpenDialog(const Vyx::DI::WeakScope& scope, Async::CancellationToken token, Arguments&&... arguments) {
    auto dialog = Vyx::DI::ConstructWith<Dialog, Services...>(scope, std::forward<Arguments>(arguments)...);
    return ShowAndDispose(scope->Resolve<IRootViewModel>(), std::move(dialog), std::move(token));
}

}  // namespace Qev::Qaz::UI::Meta
