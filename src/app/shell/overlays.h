#pragma once

// Hints, and the screens that cover the game while the player has to wait.

#include <functional>
#include <string>

#include "app/shell/dialog.h"
#include "foundation/localization/localization.h"

namespace Qev::Qaz::UI::Meta {

/// A hint that goes away when its view's animation says so.
class HintViewModelBase : public WithCompositeDisposable, public IHintViewModel {
public:
    void Hide() override { _hide.OnNext(); }
    Rx::Observable<> ObserveHide() const override { return _hide; }
    std::shared_ptr<HintViewModelBase> content() { return SharedFrom(this); }

private:
    Rx::Subject<> _hide;
};

class TextHintViewModel final : public HintViewModelBase {
public:
    explicit TextHintViewModel(std::string text) : text(std::move(text)) {}

    const std::string text;
};

/// Says that the game waits for the server, until it is hidden. It lets every tap through.
class WaitingHintViewModel final : public HintViewModelBase {
public:
    explicit WaitingHintViewModel(std::string text) : text(std::move(text)) {}

    const std::string text;
};

/// Blocks all input while a purchase runs.
class BlockScreenPurchasingViewModel final : public WithCompositeDisposable {
public:
    explicit BlockScreenPurchasingViewModel(bool showsText) : visibleText(Rx::Return(showsText)) {}

    const Rx::Observable<bool> visibleText;
};

/// Covers the start of a mission.
class LoadingMissionViewModel final : public WithCompositeDisposable {};

struct ShowTextHint : std::function<void(const std::string&)> {
    using function::function;
};

/// An id without a text shows as it stands, followed by its context.
struct ShowLocalizedTextHint : std::function<void(const Vyx::Localization::LocalizedStringId&)> {
    using function::function;
};

/// Disposing the result empties the block-screen slot.
struct ShowBlockScreenPurchasing : std::function<Base::Disposable(bool visibleText)> {
    using function::function;
};

struct ShowLoadingMission : std::function<void()> {
    using function::function;
};

}  // namespace Qev::Qaz::UI::Meta
