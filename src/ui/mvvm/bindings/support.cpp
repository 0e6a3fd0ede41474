/*
 * Checks arguments, supplies fallback texts and makes subscriptions for the binding operations.
 * What is subscribed here goes into the caller's container, whose disposal ends it. For nested
 * views, each stream value passes through OnNext into a fresh child container and from there to
 * Show.
 */
#include "ui/mvvm/bindings/support.h"

#include "foundation/localization/localization.h"

namespace Vyx::RxMvvm {

void RequireTarget(const Engine::Entity* target, const char* parameter) {
    if (!Exists(target)) throw Base::ArgumentNullException(parameter);
}

void RequireSource(bool isPresent, const char* parameter, const Engine::Entity* target, std::string_view before,
                   std::string_view after) {
    if (isPresent) return;
    // The target's text goes into the message, so callers check the target first. With
    // "observable" and "localization of " it reads "observable must not be null when binding
    // localization of", then the target.
    throw Base::ArgumentNullException(
        parameter, Base::Format("{0} must not be null when binding {1}{2}{3}", parameter, before, target, after));
}

void RequireId(const std::string& id, const char* parameter) {
    if (id.empty()) throw Base::ArgumentException("Argument must not be null or empty string.", parameter);
}

std::string TextOrNullMark(const Base::Value& value) { return value.isNull() ? "<null>" : value.ToString(); }

std::string LocalizeOrShowKey(const Localization::ILocalization& localization,
                              const Localization::LocalizedStringId& key) {
    // A key without a string stays visible: id "play" with context "menu" gives "play menu".
    return localization.TryGetString(key).value_or(key.id() + " " + key.context());
}

void OnStringsChanged(const std::shared_ptr<Localization::ILocalization>& localization, std::function<void()> refresh,
                      Bindings& container) {
    Base::Deref(localization).stringsChanged().Subscribe(std::move(refresh)).AddTo(container);
}

void ChildToObservableBinding::Dispose() {
    // The stream ends first, so that no value raised while the last child is unbound can show
    // another.
    ToObservableBinding::Dispose();
    _currentViewBinding.Dispose();
}

void ChildToObservableBinding::OnNext(const Base::Value& viewModel) {
    const auto childBindings = std::make_shared<Bindings>();
    // Stored before Show runs, so that a value arriving while this child is being shown disposes
    // this same container.
    _currentViewBinding.Set(childBindings);
    // Unbinding the previous child may have brought a newer value, or ended the whole binding.
    if (!childBindings->IsDisposed()) Show(viewModel, *childBindings);
}

namespace {

/// A child that a function shows.
class ShownChildToObservableBinding final : public ChildToObservableBinding {
public:
    explicit ShownChildToObservableBinding(ShowChild show) : _show(std::move(show)) {}

private:
    void Show(const Base::Value& viewModel, Bindings& childBindings) override { _show(viewModel, childBindings); }

    ShowChild _show;
};

}  // namespace

void FollowViewModels(const AnyStream& stream, Bindings& container, ShowChild show) {
    FollowWith<ShownChildToObservableBinding>(stream, container, std::move(show));
}

}  // namespace Vyx::RxMvvm
