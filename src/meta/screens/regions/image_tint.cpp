/*
 * Passes two colours from a view to its view model, which gives out the one that fits the current
 * flag.
 */
#include "meta/screens/regions/image_tint.h"

namespace Qev::Qaz::UI::Meta {

ImageTintConfigViewModel::ImageTintConfigViewModel(const Rx::Observable<bool>& input) {
    // A property remembers the last colour, so a change of the flag yields one at once rather than
    // at the view's next change.
    const Rx::Observable<Engine::Color> whenTrue = _trueTint.ToProperty().AddTo(*this);
    const Rx::Observable<Engine::Color> whenFalse = _falseTint.ToProperty().AddTo(*this);
    _currentTint = input.SwitchMap([whenTrue, whenFalse](bool value) { return value ? whenTrue : whenFalse; });
}

void ImageTintConfigView::Bind(const std::shared_ptr<IImageTintConfigViewModel>& tints, ITypedBinder&,
                               Bindings& container) {
    Feed(&ImageTintConfigView::trueColor, tints->trueTint(), container);
    Feed(&ImageTintConfigView::falseColor, tints->falseTint(), container);
}

void ImageTintConfigView::Feed(Engine::Color ImageTintConfigView::*color, const Rx::Subject<Engine::Color>& tint,
                               Bindings& container) {
    // The handle tells whether the view still exists. TakeWhile tests it before Select reads the
    // colour, so a destroyed view ends the stream and is not read.
    const Engine::Handle self(this);
    Rx::EveryUpdate()
        .TakeWhile([self] { return static_cast<bool>(self); })
        .Select([self, color] { return *self.*color; })
        .StartWith(this->*color)
        .DistinctUntilChanged()
        .Subscribe([tint](const Engine::Color& value) { tint.OnNext(value); })
        .AddTo(container);
}

}  // namespace Qev::Qaz::UI::Meta
