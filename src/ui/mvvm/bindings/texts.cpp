/*
 * Writes text into labels from fixed strings, streams, formats with named arguments, and
 * localization keys. Plain strings and values go straight to the label, while a format object
 * keeps its arguments and rewrites the whole text when one changes. A localized label stores its
 * key and is rewritten by Refresh, which runs on a new key and on a change of language. The
 * subscriptions share ownership of these binding objects, which hold the label only through a
 * handle, so a destroyed label is skipped. The rich text operations check the label under their
 * own parameter name and then take the same paths.
 */
#include "engine/ui/label.h"
#include "foundation/localization/localization.h"
#include "ui/mvvm/binding_errors.h"
#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Value;
using Engine::Label;
using Localization::LocalizedStringId;

// Rewrites its label in full at each argument. Nothing is written before the first WithArg, and
// arguments not yet given count as default values.
class PlainFormat final : public TextFormatBindFluent {
public:
    // The size of _args is read from the member _format, because the parameter has been moved from
    // by then. _format must therefore stay declared before _args.
    PlainFormat(Label* label, FormatString format)
        : _label(label), _format(std::move(format)), _args(_format.propertyNames().size()) {}

    TextFormatBindFluent& WithArg(const std::string& name, Value arg) override {
        // The name is turned into a slot of _args, which has one for each property name. With the
        // names "have" and "max", the argument "max" fills slot 1.
        Base::At(_args, _format.IndexOf(name)) = std::move(arg);
        // The argument is kept even when the label is gone; only the write is skipped.
        if (_label) _label->SetText(_format.Apply(_args));
        return *this;
    }

private:
    Engine::Handle<Label> _label;
    FormatString _format;
    std::vector<Value> _args;
};

/// Whether a binding keeps the localization and font provider that the binder had when it was made, or uses the
/// binder's at each refresh.
enum class Services { KeptFromBinding, TheBindersOwn };

/// A label that shows the string of a key in the current language.
class LocalizedLabel {
public:
    // Needs a live label, since its text is read for the error message before anything else is
    // checked. A missing service throws here, at binding time, rather than at some later refresh.
    LocalizedLabel(ITypedBinder& binder, Label* label, std::string fontId, Services services)
        : _binder(binder), _label(label), _fontId(std::move(fontId)) {
        const std::string problem = "Can't bind localization of " + label->ToString();
        if (!binder.localization()) {
            throw TypedBinderConfigurationException(problem + " when localization isn't set in typed binder");
        }
        // A font provider is needed only with a font id. Without one, the label's font is left as
        // it is.
        if (!_fontId.empty() && !binder.settings().fontProvider) {
            throw TypedBinderConfigurationException(problem + " with fontId " + _fontId +
                                                    " when fontProvider isn't set in typed binder");
        }
        // Both services are kept together. The localization was checked above, so a non-null
        // _keptLocalization also marks that this label uses kept services.
        if (services == Services::KeptFromBinding) {
            _keptLocalization = binder.localization();
            _keptFontProvider = binder.settings().fontProvider;
        }
    }
    virtual ~LocalizedLabel() = default;

    // Only stores the key; the label changes at the next Refresh.
    void SetKey(const LocalizedStringId& key) { _key = key; }

    // Brings the font and the text up to date together, with errors offered to the binder.
    // LocalizedFormat changes the text step by overriding Rewrite.
    void Refresh() {
        if (!_label) return;
        _binder.Guard([this] {
            // The font is asked for at each refresh because the provider chooses by locale as well
            // as by id, so a change of language can bring another font.
            if (!_fontId.empty()) _label->SetFont(fontProvider()(_fontId, localization().locale()));
            Rewrite();
        });
    }

protected:
    virtual void Rewrite() { Write(LocalizedKey()); }

    // Without a kept localization the binder is asked at each call, so one that is set on it later
    // is used from the next refresh on.
    const Localization::ILocalization& localization() const {
        return Base::Deref(_keptLocalization ? _keptLocalization : _binder.localization());
    }
    const FontProvider& fontProvider() const {
        // Tests the localization, not the provider: a kept provider may be unset when there is no
        // font id, and must still not be replaced by the binder's.
        return _keptLocalization ? _keptFontProvider : _binder.settings().fontProvider;
    }
    // The key is optional because a change of language can cause a refresh before a stream has
    // given its first key.
    std::string LocalizedKey() const { return _key ? LocalizeOrShowKey(localization(), *_key) : ""; }
    void Write(std::string text) const {
        if (_label) _label->SetText(std::move(text));
    }

private:
    ITypedBinder& _binder;
    Engine::Handle<Label> _label;
    std::string _fontId;
    std::optional<LocalizedStringId> _key;
    std::shared_ptr<Localization::ILocalization> _keptLocalization;
    FontProvider _keptFontProvider;
};

/// A localized label whose string is a format.
class LocalizedFormat final : public LocalizedLabel, public ILocalizedTextBindFluent {
public:
    LocalizedFormat(ITypedBinder& binder, Label* label, std::string fontId)
        : LocalizedLabel(binder, label, std::move(fontId), Services::TheBindersOwn) {}

    // Parses the string of the stored key and does not touch the label, so SetKey has to come
    // first.
    void LocalizeFormat() { _format = FormatString(LocalizedKey()); }

    ILocalizedTextBindFluent& WithArg(const std::string& name, Value arg) override {
        // Arguments are kept by name, not by position. They outlive a change of format, and may be
        // given before the format that uses them arrives.
        _args.Set(name, std::move(arg));
        Apply();
        return *this;
    }

    ILocalizedTextBindFluent& WithLocalizedArg(const std::string& name, const LocalizedStringId& lsid) override {
        // The key is kept besides its string, so that Rewrite can look the string up again in a
        // new language.
        _lsidArgs.Set(name, lsid);
        return WithArg(name, localization().GetString(lsid));
    }

private:
    // The order matters: the format and the localized arguments are both renewed before the single
    // write, so the label never shows a mix of two languages.
    void Rewrite() override {
        LocalizeFormat();
        for (const auto& [name, lsid] : _lsidArgs) _args.Set(name, localization().GetString(lsid));
        Apply();
    }

    void Apply() const {
        std::vector<Value> arguments;
        // Puts the arguments in the order of the current format, which may differ between
        // languages. With the names "count" and "player" and only "player" given, the list is a
        // default value followed by the player.
        for (const std::string& name : _format.propertyNames()) arguments.push_back(_args.GetValueOrDefault(name));
        Write(_format.Apply(arguments));
    }

    FormatString _format;
    Base::Map<std::string, Value> _args;
    Base::Map<std::string, LocalizedStringId> _lsidArgs;
};

// Creates a binding and refreshes it on each change of language. The subscription shares ownership
// of the binding, so it lives at least as long as that subscription. It has no key yet; the caller
// supplies one.
template <class Binding, class... Options>
std::shared_ptr<Binding> Localize(ITypedBinder& binder, Label* label, const std::string& fontId, Bindings& container,
                                  Options... options) {
    // Constructed before subscribing, so a configuration error leaves nothing behind in the
    // container.
    const auto binding = std::make_shared<Binding>(binder, label, fontId, options...);
    OnStringsChanged(
        binder.localization(), [binding] { binding->Refresh(); }, container);
    return binding;
}

void FollowKeys(const std::shared_ptr<LocalizedLabel>& label, const ITypedBinder::LsidStream& keys,
                Bindings& container) {
    keys.Subscribe([label](const LocalizedStringId& key) {
            // The key is stored first because Refresh reads it from the label.
            label->SetKey(key);
            label->Refresh();
        })
        .AddTo(container);
}

/// A label that follows a stream of keys; the checks of the label and the key come before.
void BindKeys(ITypedBinder& binder, const ITypedBinder::LsidStream& keys, Label* label, const std::string& fontId,
              Bindings& container, Services services) {
    RequireSource(!keys.IsNull(), "observable", label, "localization of ");
    // A stream that emits on subscription, such as a fixed key wrapped by Rx::Return, writes the
    // label before this call returns.
    FollowKeys(Localize<LocalizedLabel>(binder, label, fontId, container, services), keys, container);
}

// Returns the label so that the check fits inside an argument list. It runs before the called
// operation, whose own check would report the name "text".
Label* Rich(Label* label) {
    RequireTarget(label, "richTextLabel");
    return label;
}

}  // namespace

TextFormatBindFluent& TextFormatBindFluent::WithObservableArg(const std::string& name, const AnyStream& arg,
                                                              Bindings& container) {
    // The subscription shares ownership of the format object, so the caller may drop the returned
    // pointer while arguments still arrive.
    arg.Subscribe([self = shared_from_this(), name](const Value& value) { self->WithArg(name, value); })
        .AddTo(container);
    return *this;
}

ILocalizedTextBindFluent& ILocalizedTextBindFluent::WithObservableArg(const std::string& name, const AnyStream& arg,
                                                                      Bindings& container) {
    // The qualified name runs the base version; an unqualified call would come back to this
    // function. The override exists to return the localized type for chaining.
    TextFormatBindFluent::WithObservableArg(name, arg, container);
    return *this;
}

ILocalizedTextBindFluent& ILocalizedTextBindFluent::WithObservableLocalizedArg(
    const std::string& name, const Rx::Observable<LocalizedStringId>& lsid, Bindings& container) {
    // Shares ownership with shared_from_this but points to this derived type, which has
    // WithLocalizedArg.
    const std::shared_ptr<ILocalizedTextBindFluent> self(shared_from_this(), this);
    lsid.Subscribe([self, name](const LocalizedStringId& key) { self->WithLocalizedArg(name, key); }).AddTo(container);
    return *this;
}

void ITypedBinder::BindTextToString(const std::string& stringPropertyValue, Label* text, Bindings&) {
    RequireTarget(text, "text");
    // Written once, with no subscription, so the container is not needed.
    text->SetText(stringPropertyValue);
}

void ITypedBinder::BindTextToObservableString(const TextStream& observableString, Label* text, Bindings& container) {
    RequireTarget(text, "text");
    RequireSource(!observableString.IsNull(), "observableString", text);
    Follow(*this, observableString, text, container, &Label::SetText);
}

void ITypedBinder::BindTextToObservable(const AnyStream& observable, Label* text, Bindings& container) {
    RequireTarget(text, "text");
    RequireSource(!observable.IsNull(), "observable", text);
    Follow(*this, observable, text, container,
           [](Label& label, const Value& value) { label.SetText(TextOrNullMark(value)); });
}

// The label keeps its present text until the caller gives the first argument.
std::shared_ptr<TextFormatBindFluent> ITypedBinder::BindTextFormat(Label* text, FormatString formatString) {
    RequireTarget(text, "text");
    return std::make_shared<PlainFormat>(text, std::move(formatString));
}

void ITypedBinder::BindLocalizedTextStatic(Label* text, const std::string& localizationId,
                                           const std::string& localizationContext, const std::string& fontId,
                                           Bindings& container) {
    RequireTarget(text, "text");
    RequireId(localizationId, "localizationId");
    // A fixed key is treated as a stream of one. Its completion does not end the separate
    // subscription to language changes, so the text still follows the language.
    BindLocalizedTextDynamic(Rx::Return(LocalizedStringId(localizationId, localizationContext)), text, fontId,
                             container);
}

void ITypedBinder::BindLocalizedTextDynamic(const LsidStream& observable, Label* text, const std::string& fontId,
                                            Bindings& container) {
    RequireTarget(text, "text");
    // Keeps the services that the binder has now. The localized rich text operations below use the
    // binder's own at each refresh instead.
    BindKeys(*this, observable, text, fontId, container, Services::KeptFromBinding);
}

std::shared_ptr<ILocalizedTextBindFluent> ITypedBinder::BindLocalizedTextStaticFormat(
    Label* text, const std::string& localizationId, const std::string& localizationContext, const std::string& fontId,
    Bindings& container) {
    RequireTarget(text, "text");
    RequireId(localizationId, "localizationId");
    const auto binding = Localize<LocalizedFormat>(*this, text, fontId, container);
    binding->SetKey(LocalizedStringId(localizationId, localizationContext));
    // Parses the format without writing it, so the label changes at the first argument or the next
    // change of language.
    binding->LocalizeFormat();
    return binding;
}

std::shared_ptr<ILocalizedTextBindFluent> ITypedBinder::BindLocalizedTextDynamicFormat(Label* text,
                                                                                       const LsidStream& observableLsid,
                                                                                       const std::string& fontId,
                                                                                       Bindings& container) {
    RequireTarget(text, "text");
    if (observableLsid.IsNull()) RequireId("", "observableLsid");
    const auto binding = Localize<LocalizedFormat>(*this, text, fontId, container);
    // A key that is emitted at once is shown before the caller can add arguments; their places
    // hold default values until WithArg rewrites the text.
    FollowKeys(binding, observableLsid, container);
    return binding;
}

void ITypedBinder::BindRichTextToString(const std::string& stringPropertyValue, Label* richTextLabel,
                                        Bindings& container) {
    BindTextToString(stringPropertyValue, Rich(richTextLabel), container);
}

void ITypedBinder::BindRichTextToObservableString(const TextStream& observableString, Label* richTextLabel,
                                                  Bindings& container) {
    BindTextToObservableString(observableString, Rich(richTextLabel), container);
}

void ITypedBinder::BindRichTextToObservable(const AnyStream& observable, Label* richTextLabel, Bindings& container) {
    BindTextToObservable(observable, Rich(richTextLabel), container);
}

std::shared_ptr<RichTextFormatBindFluent> ITypedBinder::BindRichTextFormat(Label* richTextLabel,
                                                                           FormatString formatString) {
    return BindTextFormat(Rich(richTextLabel), std::move(formatString));
}

void ITypedBinder::BindLocalizedRichTextStatic(Label* richTextLabel, const std::string& localizationId,
                                               const std::string& localizationContext, Bindings& container) {
    // Called for its check alone, ahead of the id check, so a missing label is reported first when
    // both are wrong.
    Rich(richTextLabel);
    RequireId(localizationId, "localizationId");
    BindKeys(*this, Rx::Return(LocalizedStringId(localizationId, localizationContext)), richTextLabel, "", container,
             Services::TheBindersOwn);
}

void ITypedBinder::BindLocalizedRichTextDynamic(const LsidStream& observable, Label* richTextLabel,
                                                Bindings& container) {
    BindKeys(*this, observable, Rich(richTextLabel), "", container, Services::TheBindersOwn);
}

std::shared_ptr<ILocalizedRichTextBindFluent> ITypedBinder::BindLocalizedRichTextStaticFormat(
    Label* richTextLabel, const std::string& localizationId, const std::string& localizationContext,
    Bindings& container) {
    return BindLocalizedTextStaticFormat(Rich(richTextLabel), localizationId, localizationContext, "", container);
}

std::shared_ptr<ILocalizedRichTextBindFluent> ITypedBinder::BindLocalizedRichTextDynamicFormat(
    Label* richTextLabel, const LsidStream& observableLsid, Bindings& container) {
    return BindLocalizedTextDynamicFormat(Rich(richTextLabel), observableLsid, "", container);
}

}  // namespace Vyx::RxMvvm
