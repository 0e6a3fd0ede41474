#pragma once

#include "base/rx/rx.h"
#include "foundation/di/with_composite_disposable.h"

namespace Qev::Qaz::UI {

/// Something that is asked to close, and says when it has.
class ICloseableViewModel {
public:
    virtual ~ICloseableViewModel() = default;
    /// It may refuse to execute.
    virtual Rx::Command<> close() const = 0;
    /// Raised, as a rule by the view, when the closing animation has ended.
    virtual Rx::Subject<> closed() const = 0;
};

/// What the dialog layers show.
class IRootDialogViewModel : public ICloseableViewModel {};

namespace Meta {

/// Marks the dialogs of the tutorials. They point at what lies beneath them, so they cover neither the landing screen
/// nor the dialog below.
class IMetaTutorialDialog {
public:
    virtual ~IMetaTutorialDialog() = default;
};

}  // namespace Meta

/// The base of most dialogs. `close` and `closed` outlive disposal, so that a disposed dialog can still leave the
/// screen.
class RootDialogViewModel : public WithCompositeDisposable, public IRootDialogViewModel {
public:
    RootDialogViewModel() = default;

    Rx::Command<> close() const override { return _close; }
    Rx::Subject<> closed() const override { return _closed; }

protected:
    explicit RootDialogViewModel(const Rx::Observable<bool>& canClose) : _close(canClose) {}

private:
    Rx::Command<> _close;
    Rx::Subject<> _closed;
};

/// A note that shows for a moment.
class IHintViewModel {
public:
    virtual ~IHintViewModel() = default;
    virtual void Hide() = 0;
    virtual Rx::Observable<> ObserveHide() const = 0;
};

}  // namespace Qev::Qaz::UI
