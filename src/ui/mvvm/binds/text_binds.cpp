/*
 * Shows view model properties and localized strings in labels. Each bind decides from its fields
 * whether it has a format and, for localized text, whether the key comes from a property. It
 * resolves the getters that this choice needs, and later makes the same choice again to pick the
 * binder method. Formats are created first and then receive their arguments one by one, streams
 * staying live and plain values being read once. Since the choice is made twice, the fields must
 * not change between reflecting and binding.
 */
#include "base/reflection/describe.h"
#include "engine/ui/label.h"
#include "foundation/localization/localization.h"
#include "ui/mvvm/bind_base.h"
#include "ui/mvvm/binds/descriptions.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Type;
using Base::Value;
using Engine::Handle;
using Localization::LocalizedStringId;

// The argument goes by its member's name, which is what the placeholder must say. A streamed
// argument is tied to the container and can change later, while a plain one is read once here.
void GiveArgument(TextFormatBindFluent& format, const Getter& argument, const Value& viewModel, Bindings& container) {
    const std::string& name = argument.member().name();
    if (argument.streamedType()) {
        format.WithObservableArg(name, argument.Stream(viewModel), container);
    } else {
        format.WithArg(name, argument(viewModel));
    }
}

/// Shows a property as text, or several through a format whose placeholders name them.
class TextBindBase : public BindBase {
public:
    // Used only without a format; with one, the properties come from the placeholders.
    std::string propertyName;
    FormatString formatString;
    /// Left out, it is whether there is a format.
    std::optional<bool> formatted;
    Handle<Engine::Label> text;

    // Only the getter or the list that `ReflectiveBind` will use is filled, which is why both ask
    // `isFormatted()`.
    void ReflectViewModelType(const Type& type) override {
        if (isFormatted()) {
            _arguments = GetProperties(type, formatString.propertyNames());
        } else {
            _property = GetPropertyGetMethod(type, propertyName);
        }
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        if (isFormatted()) return BindFormat(viewModel, binder, container);
        // String streams have a binder method of their own, so they are tested before streams in
        // general. A plain property is turned into text once and does not follow later changes.
        if (_property.Streams<std::string>()) {
            binder.BindTextToObservableString(_property.Values<std::string>(viewModel), OrOwn(text), container);
        } else if (_property.streamedType()) {
            binder.BindTextToObservable(_property.Stream(viewModel), OrOwn(text), container);
        } else {
            binder.BindTextToString(_property(viewModel).ToString(), OrOwn(text), container);
        }
    }

private:
    // A filled format counts unless `formatted` says otherwise: setting it to false shows
    // `propertyName` even though a format is there.
    bool isFormatted() const { return formatted.value_or(!formatString.format().empty()); }

    void BindFormat(const Value& viewModel, ITypedBinder& binder, Bindings& container) const {
        // Catches a bind that was not reflected first: a format with two placeholders would meet
        // an empty argument list.
        RequireReflected(_arguments.size() == formatString.propertyNames().size());
        const auto format = binder.BindTextFormat(OrOwn(text), formatString);
        for (const Getter& argument : _arguments) GiveArgument(*format, argument, viewModel, container);
    }

    Getter _property;
    std::vector<Getter> _arguments;
};

class TextBind final : public TextBindBase {};
class RichTextBind final : public TextBindBase {};

/// Shows the string of a fixed key or of a property's key, which may be a format whose placeholders name properties.
class LocalizedTextBindBase : public BindBase {
public:
    std::string propertyName;
    std::string id;
    std::string context;
    /// Each takes the place of its namesake above when the text is a format.
    std::string formatPropertyName;
    std::string formatId;
    std::string formatContext;
    std::vector<std::string> argsPropertyNames;
    /// Left out, they are whether a property is named for the key, and whether there are arguments.
    std::optional<bool> dynamic;
    std::optional<bool> formatted;
    std::string fontId;
    Handle<Engine::Label> text;

    void ReflectViewModelType(const Type& type) override {
        // Without a dynamic key `_key` stays unset, so it may be used only after `isDynamic()` has
        // been asked.
        if (isDynamic()) _key = GetPropertyGetMethod(type, Chosen(formatPropertyName, propertyName));
        if (isFormatted()) _arguments = GetProperties(type, argsPropertyNames);
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        Engine::Label* label = OrOwn(text);
        // Only a streamed key can change the string while bound. A property holding a plain key is
        // read once further down and then treated like a fixed one.
        if (isDynamic() && _key.Streams<LocalizedStringId>()) {
            const auto keys = _key.Values<LocalizedStringId>(viewModel);
            if (!isFormatted()) return binder.BindLocalizedTextDynamic(keys, label, fontId, container);
            return GiveArguments(*binder.BindLocalizedTextDynamicFormat(label, keys, fontId, container), viewModel,
                                 container);
        }
        const LocalizedStringId key = FixedKey(viewModel);
        if (!isFormatted()) return binder.BindLocalizedTextStatic(label, key.id(), key.context(), fontId, container);
        GiveArguments(*binder.BindLocalizedTextStaticFormat(label, key.id(), key.context(), fontId, container),
                      viewModel, container);
    }

private:
    bool isFormatted() const { return formatted.value_or(!argsPropertyNames.empty()); }
    // This depends on `isFormatted()` through `Chosen`. With only `formatPropertyName` set and no
    // arguments, the text is no format, the empty `propertyName` is chosen, and the key counts as
    // fixed.
    bool isDynamic() const { return dynamic.value_or(!Chosen(formatPropertyName, propertyName).empty()); }

    // With `id` "a" and `formatId` "b", a format gets "b" and a plain text gets "a"; if `formatId`
    // is empty, both get "a". The result refers to one of the arguments, so pass fields and not
    // temporaries.
    const std::string& Chosen(const std::string& ofFormat, const std::string& plain) const {
        return isFormatted() && !ofFormat.empty() ? ofFormat : plain;
    }

    LocalizedStringId FixedKey(const Value& viewModel) const {
        // The id and the context are chosen separately, so a `formatId` without a `formatContext`
        // still takes the plain `context`.
        if (!isDynamic()) return {Chosen(formatId, id), Chosen(formatContext, context)};
        if (_key.Holds<LocalizedStringId>()) return _key.As<LocalizedStringId>(viewModel);
        // Streamed keys were handled by the caller, so what arrives here is a property of some
        // other type.
        Fail(Base::Format(
            "Property {0} on view model {1} must be of type LocalizedStringId or observable<LocalizedStringId>",
            _key.member().name(), viewModel));
    }

    void GiveArguments(ILocalizedTextBindFluent& format, const Value& viewModel, Bindings& container) const {
        RequireReflected(_arguments.size() == argsPropertyNames.size());
        for (const Getter& argument : _arguments) {
            // Localized arguments are picked out first, because `GiveArgument` would pass the key
            // on as an ordinary value. Plain and streamed keys share this path, as `Values` serves
            // both.
            if (argument.Holds<LocalizedStringId>() || argument.Streams<LocalizedStringId>()) {
                format.WithObservableLocalizedArg(argument.member().name(),
                                                  argument.Values<LocalizedStringId>(viewModel), container);
            } else {
                GiveArgument(format, argument, viewModel, container);
            }
        }
    }

    Getter _key;
    std::vector<Getter> _arguments;
};

class LocalizedTextBind final : public LocalizedTextBindBase {};
class LocalizedRichTextBind final : public LocalizedTextBindBase {};

// The plain and the rich binds differ only in what templates call the label.

template <class Self>
void DescribeTextBind(std::string_view name, std::string_view labelField) {
    // The label is added apart from the other fields because its name in the data varies, though
    // the member is `text` in both.
    Base::ClassDescription<Self>::Class(TypeScope, name)
        .FIELDS(propertyName, formatString, formatted)
        .Field(labelField, &Self::text);
}

template <class Self>
void DescribeLocalizedTextBind(std::string_view name, std::string_view labelField) {
    Base::ClassDescription<Self>::Class(TypeScope, name)
        .FIELDS(propertyName, id, context, formatPropertyName, formatId, formatContext, argsPropertyNames, dynamic,
                formatted, fontId)
        .Field(labelField, &Self::text);
}

}  // namespace

void DescribeTextBinds() {
    DescribeTextBind<TextBind>("TextBind", "text");
    DescribeTextBind<RichTextBind>("RichTextBind", "richTextLabel");
    DescribeLocalizedTextBind<LocalizedTextBind>("LocalizedTextBind", "text");
    DescribeLocalizedTextBind<LocalizedRichTextBind>("LocalizedRichTextBind", "richTextLabel");
}

}  // namespace Vyx::RxMvvm
