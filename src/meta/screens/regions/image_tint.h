#pragma once

#include "engine/scene/math.h"
#include "meta/screens/items/names.h"
#include "ui/mvvm/view.h"

namespace Qev::Qaz::UI::Meta {

/// Takes from a view the two colours that an image has, depending on a flag.
class IImageTintConfigViewModel : public virtual Base::IDisposable {
public:
    virtual Rx::Subject<Engine::Color> trueTint() const = 0;
    virtual Rx::Subject<Engine::Color> falseTint() const = 0;
};

/// Picks the colour for the flag's value. There is none until the view has given them.
class ImageTintConfigViewModel final : public WithCompositeDisposable, public IImageTintConfigViewModel {
public:
    explicit ImageTintConfigViewModel(const Rx::Observable<bool>& input);

    Rx::Subject<Engine::Color> trueTint() const override { return _trueTint; }
    Rx::Subject<Engine::Color> falseTint() const override { return _falseTint; }
    Rx::Observable<Engine::Color> currentTint() const { return _currentTint; }

private:
    Rx::Subject<Engine::Color> _trueTint = Rx::Subject<Engine::Color>().AddTo(*this);
    Rx::Subject<Engine::Color> _falseTint = Rx::Subject<Engine::Color>().AddTo(*this);
    Rx::Observable<Engine::Color> _currentTint;
};

/// Holds the two colours, and hands them over again whenever one changes.
class ImageTintConfigView final : public Vyx::RxMvvm::View<IImageTintConfigViewModel> {
public:
    Engine::Color trueColor{1, 1, 1, 1};
    Engine::Color falseColor{1, 1, 1, 1};

    void Bind(const std::shared_ptr<IImageTintConfigViewModel>& tints, ITypedBinder& binder,
              Bindings& container) override;

private:
    void Feed(Engine::Color ImageTintConfigView::*color, const Rx::Subject<Engine::Color>& tint, Bindings& container);
};

}  // namespace Qev::Qaz::UI::Meta
