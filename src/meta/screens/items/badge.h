#pragma once

#include "engine/scene/math.h"
#include "meta/screens/items/names.h"
#include "ui/mvvm/view.h"

namespace Engine {
class Image;
}

namespace Qev::Qaz::UI::Meta {

/// The marker that says that something new waits behind a tab, card or button.
class NotifyBadgeViewModel final : public WithCompositeDisposable {
public:
    /// With `showBoolCounter` it shows "!" in place of a number.
    NotifyBadgeViewModel(Rx::Observable<BadgeCounter> counts, bool showBoolCounter)
        : _counts(std::move(counts)), _showBoolCounter(showBoolCounter) {}

    Rx::Observable<bool> active() const;
    /// The number and the colour stay as they were while the badge goes away.
    Rx::Observable<std::string> counter() const;
    Rx::Observable<bool> isRed() const;

private:
    Rx::Observable<BadgeCounter> _counts;
    bool _showBoolCounter;
};

using BadgePtr = std::shared_ptr<NotifyBadgeViewModel>;

struct NotifyBadgeViewModelFactoryDelegate
    : std::function<BadgePtr(Rx::Observable<BadgeCounter> counts, bool showBoolCounter)> {
    using function::function;
};

/// A badge that counts the decor of the selected region that the player can upgrade now.
BadgePtr MakeDecorBadge(const MetaPtr& meta, const NotifyBadgeViewModelFactoryDelegate& badgeFactory);

/// Tints a badge red or green.
class NotifyBadgeView final : public Vyx::RxMvvm::View<NotifyBadgeViewModel> {
public:
    Engine::Handle<Engine::Image> image;
    Engine::Color redColor{1, 0, 0, 1};
    Engine::Color greenColor{0, 1, 0, 1};

    void Bind(const BadgePtr& badge, ITypedBinder& binder, Bindings& container) override;
};

}  // namespace Qev::Qaz::UI::Meta
