#pragma once

// What every meta screen is built from, under short names.

#include "app/shell/dialog.h"
#include "app/shell/meta_ui_model.h"
#include "app/shell/root_view_model.h"
#include "app/shell/text_format.h"
#include "content/database/reference.h"
#include "meta/models/meta_model.h"
#include "ui/collections/selection_model.h"
#include "ui/mvvm/tooltips/tooltips.h"

namespace Vyx::SoundManager {
class ISoundManager;
}

namespace Vyx::RxMvvm {
class ITypedBinder;
}

namespace Qev::Qaz::UI::Meta {

using namespace Qev::Jub::Meta::Model;

using Vyx::RxMvvm::DisposableSelectionListPtr;
using Vyx::RxMvvm::ITooltipManager;
using Vyx::RxMvvm::ITypedBinder;
using Vyx::RxMvvm::SelectionListPtr;

using Bindings = Base::CompositeDisposable;
using MetaPtr = std::shared_ptr<IMetaModel>;
using UIModelPtr = std::shared_ptr<IMetaUIModel>;
/// A tooltip's view model while it is open, and null when it has closed.
using TooltipStream = Rx::Observable<Vyx::RxMvvm::TooltipPtr>;

/// The namespace under which the screens are described to reflection.
inline constexpr auto ScreensNamespace = "Qev.Qaz.UI.Meta";

}  // namespace Qev::Qaz::UI::Meta
