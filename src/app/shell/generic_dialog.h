#pragma once

#include <functional>
#include <string>

#include "app/shell/root_view_model.h"
#include "engine/scene/math.h"
#include "foundation/localization/localization.h"

namespace Qev::Qaz::UI::Meta {

using Vyx::Localization::ILocalization;
using Vyx::Localization::LocalizedStringId;

/// A button of a generic dialog. Its class names its template.
class IGenericButton {
public:
    virtual ~IGenericButton() = default;
};

/// Something more that a generic dialog shows below its text. Its class names its template.
class IGenericBody : public virtual Base::IDisposable {};

/// Sets a button up. Its action does not close the dialog by itself.
class IGenericDialogButtonText {
public:
    virtual ~IGenericDialogButtonText() = default;
    virtual IGenericDialogButtonText& SetText(std::string text) = 0;
    virtual IGenericDialogButtonText& SetText(const LocalizedStringId& bodyId) = 0;
    virtual IGenericDialogButtonText& SetAction(std::function<void()> onclick) = 0;
    virtual IGenericDialogButtonText& SetColor(Engine::Color color) = 0;
};

/// Sets a generic dialog up, before it is shown. An id without a text shows as it stands.
class IGenericDialogConfiguration {
public:
    virtual ~IGenericDialogConfiguration() = default;
    virtual void SetHeader(std::string header) = 0;
    virtual void SetHeader(const LocalizedStringId& headerId) = 0;
    virtual void SetBody(std::string body) = 0;
    virtual void SetBody(const LocalizedStringId& bodyId) = 0;
    virtual void SetIcon(std::string path) = 0;
    /// Without this, only cancelling its token takes the dialog away.
    virtual void EnableDefaultCloseButton(std::function<void()> onClose = nullptr) = 0;
    virtual void SetBackgroundTapEnabled(bool enabled) = 0;
    virtual IGenericDialogButtonText& AddButtonText() = 0;
    virtual IGenericDialogButtonText& AddButtonRedText() = 0;
    virtual IGenericDialogButtonText& AddButtonBlueText() = 0;
    virtual IGenericDialogButtonText& AddButtonGreenText() = 0;
    /// The dialog owns the item.
    virtual void AddBodyPrototype(std::shared_ptr<IGenericBody> viewmodel) = 0;
    void AddBodyPrototypes(const std::vector<std::shared_ptr<IGenericBody>>& viewmodels) {
        for (const auto& viewmodel : viewmodels) AddBodyPrototype(viewmodel);
    }
};

/// The plain button.
class GenericDialogButtonText : public IGenericButton, public IGenericDialogButtonText {
public:
    explicit GenericDialogButtonText(std::shared_ptr<ILocalization> localization)
        : _localization(std::move(localization)) {}

    const std::string& text() const { return _text; }
    Rx::Observable<Engine::Color> color() const { return Rx::Return(_color); }
    void OnClick() const;

    IGenericDialogButtonText& SetText(std::string text) override;
    IGenericDialogButtonText& SetText(const LocalizedStringId& bodyId) override;
    IGenericDialogButtonText& SetAction(std::function<void()> onclick) override;
    IGenericDialogButtonText& SetColor(Engine::Color color) override;

private:
    std::shared_ptr<ILocalization> _localization;
    std::string _text;
    Engine::Color _color = Engine::Color::white;
    std::function<void()> _onClick;
};

class GenericDialogButtonRedText final : public GenericDialogButtonText {
    using GenericDialogButtonText::GenericDialogButtonText;
};
class GenericDialogButtonBlueText final : public GenericDialogButtonText {
    using GenericDialogButtonText::GenericDialogButtonText;
};
class GenericDialogButtonGreenText final : public GenericDialogButtonText {
    using GenericDialogButtonText::GenericDialogButtonText;
};

/// A row of item view models, which stay their maker's to dispose.
class GenericDialogBodyPriceItems final : public IGenericBody {
public:
    explicit GenericDialogBodyPriceItems(std::shared_ptr<Vyx::RxMvvm::ISelectionCollection> items)
        : items(std::move(items)) {}
    void Dispose() override {}

    const std::shared_ptr<Vyx::RxMvvm::ISelectionCollection> items;
};

/// A dialog that is put together from a header, a text, a picture and buttons.
class GenericDialogViewModel final : public RootDialogViewModel, public IGenericDialogConfiguration {
public:
    explicit GenericDialogViewModel(std::shared_ptr<ILocalization> localization)
        : GenericDialogViewModel(std::move(localization), Rx::Property<bool>(false)) {}

    const std::string& header() const { return _header; }
    /// The main text, whichever way it is shown.
    const std::string& body() const { return _body; }
    /// Whether the body is shown as it stands, with no markup read: for words that the game did not write.
    bool isBodyPlain() const { return _isBodyPlain; }
    std::string markupBody() const { return _isBodyPlain ? std::string() : _body; }
    std::string plainBody() const { return _isBodyPlain ? _body : std::string(); }
    const std::string& icon() const { return _icon; }
    Rx::ReadOnlyProperty<bool> closeButtonActive() const { return _closeButtonActive; }
    Rx::ReadOnlyProperty<bool> closeWithBackgroundTap() const { return _closeWithBackgroundTap; }
    Rx::Command<> backgroundTap() const { return _backgroundTap; }
    Vyx::RxMvvm::SelectionListPtr<std::shared_ptr<IGenericButton>> buttons() const { return _buttons; }
    Vyx::RxMvvm::SelectionListPtr<std::shared_ptr<IGenericBody>> bodyPrototype() const { return _bodyPrototype; }
    Rx::Observable<int> bodyItemsCount() const { return _bodyPrototype->ObserveCountChanged(); }

    void SetHeader(std::string header) override { _header = std::move(header); }
    void SetHeader(const LocalizedStringId& headerId) override { _header = _localization->GetStringSafe(headerId); }
    void SetBody(std::string body) override { SetBodyText(std::move(body), false); }
    void SetBody(const LocalizedStringId& bodyId) override { SetBodyText(_localization->GetStringSafe(bodyId), false); }
    void SetPlainBody(std::string body) { SetBodyText(std::move(body), true); }
    void SetIcon(std::string path) override { _icon = std::move(path); }
    void EnableDefaultCloseButton(std::function<void()> onClose = nullptr) override;
    void SetBackgroundTapEnabled(bool enabled) override { _closeWithBackgroundTap.Set(enabled); }
    IGenericDialogButtonText& AddButtonText() override { return AddButton<GenericDialogButtonText>(); }
    IGenericDialogButtonText& AddButtonRedText() override { return AddButton<GenericDialogButtonRedText>(); }
    IGenericDialogButtonText& AddButtonBlueText() override { return AddButton<GenericDialogButtonBlueText>(); }
    IGenericDialogButtonText& AddButtonGreenText() override { return AddButton<GenericDialogButtonGreenText>(); }
    void AddBodyPrototype(std::shared_ptr<IGenericBody> viewmodel) override { _bodyPrototype->Add(Add(viewmodel)); }

private:
    template <class T>
    using List = Vyx::RxMvvm::SelectionCollectionModel<std::shared_ptr<T>>;

    GenericDialogViewModel(std::shared_ptr<ILocalization> localization, const Rx::Property<bool>& closeButtonActive);

    void SetBodyText(std::string body, bool isPlain) {
        _body = std::move(body);
        _isBodyPlain = isPlain;
    }

    template <class Button>
    Button& AddButton() {
        const auto button = std::make_shared<Button>(_localization);
        _buttons->Add(button);
        return *button;
    }

    std::shared_ptr<ILocalization> _localization;
    std::string _header;
    std::string _body;
    bool _isBodyPlain = false;
    std::string _icon;
    Rx::Property<bool> _closeButtonActive;
    Rx::Property<bool> _closeWithBackgroundTap{true};
    Rx::Command<> _backgroundTap{_closeWithBackgroundTap};
    std::shared_ptr<List<IGenericButton>> _buttons = std::make_shared<List<IGenericButton>>();
    std::shared_ptr<List<IGenericBody>> _bodyPrototype = std::make_shared<List<IGenericBody>>();
};

using ConfigureGenericDialog = std::function<void(IGenericDialogConfiguration&)>;

/// Ends when the dialog has left. A failure is only logged.
struct ShowGenericDialogViewModel : std::function<Async::Task<>(ConfigureGenericDialog, Async::CancellationToken)> {
    using function::function;
};

struct ShowExitConfirmationDialog : std::function<Async::Task<>(Async::CancellationToken)> {
    using function::function;
};

/// The question that the back key asks when nothing else answers it.
struct ExitConfirmationDialog {
    static Async::Task<> ShowDialog(ShowGenericDialogViewModel showGenericDialog, Async::CancellationToken token);
};

}  // namespace Qev::Qaz::UI::Meta
