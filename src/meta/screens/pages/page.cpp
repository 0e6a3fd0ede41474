/*
 * Small stream helpers for pages: gates, edge detection and two clocks, of which the late tick is
 * meant to run on the seconds clock.
 */
#include "meta/screens/pages/page.h"

#include "base/reflection/describe.h"
#include "foundation/reactive/observable_extensions.h"
#include "meta/screens/items/registration.h"
#include "rules/time/time_context.h"

namespace Qev::Qaz::UI::Meta {

bool PageViewModel::TrySetEnabled(bool enabled) {
    _isEnabled.Set(enabled);
    return true;
}

Rx::Observable<> WhileEnabled(const Rx::Observable<>& changes, const Rx::Observable<bool>& isPageEnabled) {
    // A page counts as enabled until its own stream says otherwise.
    return ReactiveEx::ObserveWhen(changes, isPageEnabled.StartWith(true));
}

Rx::Observable<> WhenCleared(const Rx::Observable<bool>& flag) {
    // The added leading false gives the first value a partner: true then false fires once, while
    // an initial false does not fire.
    const auto isClearing = [](const Rx::Pair<bool>& change) { return change.previous && !change.current; };
    return flag.StartWith(false).Pairwise().Where(isClearing).AsUnit();
}

Rx::ReadOnlyProperty<int> MakeSecondsClock(const MetaPtr& meta, WithCompositeDisposable& owner) {
    // Cycles through 1 to 4: second 7 gives 4 and second 8 gives 1. As 60 divides by 4, the cycle
    // runs on across the minute.
    const auto step = [meta] { return meta->timeContext().utcTime().second() % 4 + 1; };
    return Rx::EveryUpdate().Select(step).StartWith(step()).ToProperty().AddTo(owner);
}

Rx::ReadOnlyProperty<int> MakeLateTick(const Rx::Observable<int>& secondsClock, WithCompositeDisposable& owner) {
    // A value passes once 0.8 seconds go by without another, so it trails each step of a
    // one-second clock but comes before the next.
    return secondsClock.Debounce(Base::TimeSpan::FromSeconds(0.8)).ToProperty().AddTo(owner);
}

void RegisterPageTypes() {
    RegisterItemScreenTypes();
    DESCRIBE_CLASS(ScreensNamespace, PageViewModel).PROPERTIES(isEnabled, close, closed);
}

}  // namespace Qev::Qaz::UI::Meta
