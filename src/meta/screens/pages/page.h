#pragma once

#include "meta/screens/items/model_streams.h"

namespace Qev::Qaz::UI::Meta {

/// A page of the landing screen. It is made once, and is enabled while its tab is shown.
class IPageViewModel : public ICloseableViewModel, public virtual Base::IDisposable {
public:
    virtual Rx::ReadOnlyProperty<bool> isEnabled() const = 0;
    /// False if the page refuses.
    virtual bool TrySetEnabled(bool enabled) = 0;
};

/// A page that never refuses.
class PageViewModel : public WithCompositeDisposable, public virtual IPageViewModel {
public:
    Rx::ReadOnlyProperty<bool> isEnabled() const final { return _isEnabled; }
    bool TrySetEnabled(bool enabled) override;
    Rx::Command<> close() const final { return _close; }
    Rx::Subject<> closed() const final { return _closed; }

private:
    Rx::Property<bool> _isEnabled{false};
    Rx::Command<> _close = Rx::Command<>().AddTo(*this);
    Rx::Subject<> _closed = Rx::Subject<>().AddTo(*this);
};

/// Signals at once, and then only while the page is enabled. What came meanwhile gives one signal when it is.
Rx::Observable<> WhileEnabled(const Rx::Observable<>& changes, const Rx::Observable<bool>& isPageEnabled);

/// Signals whenever a flag that was set is cleared.
Rx::Observable<> WhenCleared(const Rx::Observable<bool>& flag);

/// Runs through 1 to 4, with a step at each second of the game's clock.
Rx::ReadOnlyProperty<int> MakeSecondsClock(const MetaPtr& meta, WithCompositeDisposable& owner);

/// The same clock, late by most of a second.
Rx::ReadOnlyProperty<int> MakeLateTick(const Rx::Observable<int>& secondsClock, WithCompositeDisposable& owner);

/// `part` of `whole`; zero when there is no whole.
inline float ShareOf(double part, double whole) { return whole == 0 ? 0 : static_cast<float>(part / whole); }

/// Describes what the pages share to reflection. Repeatable.
void RegisterPageTypes();

}  // namespace Qev::Qaz::UI::Meta
