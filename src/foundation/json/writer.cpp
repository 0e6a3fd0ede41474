/*
 * Turns reflected objects into JSON by appending to one buffer. WriteAt strips pointers, boxed
 * values and optionals, offers what remains to a converter of the model, and otherwise lets
 * WriteByKind choose a form; collections and objects lead back to WriteAt for their contents. The
 * declared type travels down beside the value until WriteObjectBody compares it with the actual
 * class to decide on a type tag. Buffer and indent depth are shared by all steps, converters
 * included, so every opened bracket must be closed before control returns.
 */
#include "foundation/json/writer.h"

#include <algorithm>

#include "base/text.h"
#include "base/time.h"
#include "foundation/json/extensions.h"

namespace Qev::JSON {
namespace {

using Base::Type;
using Base::TypeKind;
using Base::Value;

/// The class that a declared pointer or optional stands for.
const Type& Unwrapped(const Type& type) {
    // Recursive, so that nested wrappers, such as an optional of a pointer, come down to the class
    // itself.
    const bool wraps = type.kind() == TypeKind::Pointer || type.kind() == TypeKind::Optional;
    return wraps ? Unwrapped(type.elementType()) : type;
}

/// A byte that is no part of a UTF-8 character makes a document that no reader takes, this codec's own included, so
/// each such byte, and each surrogate, is written as U+FFFD; every character of the text stays as it was.
std::string WellFormed(std::string_view text) {
    std::string formed;
    formed.reserve(text.size());
    // The loop has no step of its own: NextCodePoint moves the position past what it has read.
    for (size_t position = 0; position < text.size();) {
        const char32_t character = Base::NextCodePoint(text, position);
        const bool isSurrogate = character >= 0xD800 && character <= 0xDFFF;
        Base::AppendCodePoint(formed, isSurrogate ? U'\uFFFD' : character);
    }
    return formed;
}

}  // namespace

std::string Writer::Write(const Type& type, const void* object, const Type* baseType) {
    // The reset lets one Writer serve many calls, even after an exception left half a document. It
    // also means that a converter must not call Write on the writer it was given, as that would
    // wipe the text so far.
    _buffer.clear();
    _indentSize = 0;
    WriteAt(type, object, baseType);
    return _buffer;
}

void Writer::WriteValue(const Value& value, const Type* declaredType) {
    if (value.isNull()) {
        _buffer += "null";
    } else {
        WriteAt(value.type(), value.data(), declaredType);
    }
}

// For a converter that wants the plain form of its own type: going through WriteValue would find
// the same converter again and never end. The contents still pass through WriteAt and so keep
// their converters.
void Writer::WriteDefaultValue(const Value& value, const Type* declaredType) {
    WriteByKind(value.type(), value.data(), declaredType);
}

void Writer::WriteAt(const Type& type, const void* object, const Type* declaredType) {
    if (type.kind() == TypeKind::Pointer || type.kind() == TypeKind::Any) {
        // The loaded value brings its own type, while the declared type is passed on unchanged;
        // further down the two may differ.
        WriteValue(type.Load(object), declaredType);
    } else if (type.kind() == TypeKind::Optional) {
        // An optional acts as a collection of at most one element. When it is empty this line
        // writes null and the ForEach below runs zero times, so just one of the two writes.
        if (type.Count(object) == 0) WriteValue(nullptr);
        type.ForEach(object, [&](void*, void* content) { WriteAt(type.elementType(), content, declaredType); });
    } else if (const Converter* converter = _model.ConverterForType(type)) {
        // Wrappers are gone by now, so a null pointer or an empty optional is written as null
        // without asking the converter.
        converter->Write(*this, Value::At(type, object), declaredType);
    } else {
        WriteByKind(type, object, declaredType);
    }
}

void Writer::WriteByKind(const Type& type, const void* object, const Type* declaredType) {
    // Numbers have no case in the switch below and would end up in WriteObject.
    if (type.isNumber()) {
        _buffer += type.ToText(object);
        return;
    }
    switch (type.kind()) {
        case TypeKind::Bool: _buffer += *static_cast<const bool*>(object) ? "true" : "false"; break;
        case TypeKind::Text: WriteString(*static_cast<const std::string*>(object)); break;
        case TypeKind::Char:
        case TypeKind::Enum: WriteString(type.ToText(object)); break;
        case TypeKind::List:
        case TypeKind::Set:
        case TypeKind::Map: WriteCollection(type, object); break;
        default: WriteObject(Value::At(type, object), declaredType);
    }
}

void Writer::WriteString(std::string_view text) {
    std::string formed;
    // The repaired copy is declared outside this statement because the view `text` points into it
    // until the function ends.
    if (Base::FindNonUtf8(text) != std::string_view::npos) text = formed = WellFormed(text);
    _buffer += '"';
    if (_model.options().charactersEscaping) {
        _buffer += JSONExtensions::EscapeASCII(text);
    } else if (std::ranges::any_of(text,
                                   [](char c) { return c == '"' || c == '\\' || JSONExtensions::IsControl(c); })) {
        _buffer += JSONExtensions::EscapeDoubleQuotes(text);
    } else {
        // Nothing here needs an escape, so no escaped copy is built.
        _buffer += text;
    }
    _buffer += '"';
}

void Writer::WriteKeyValuePair(const Value& key, const Value& value, const Type* declaredType) {
    // The key gets no declared type and so no tag. Commas between pairs are left to the caller.
    WriteValue(key);
    WriteColon();
    WriteValue(value, declaredType);
}

void Writer::WriteCollection(const Type& type, const void* container) {
    const bool isMap = type.kind() == TypeKind::Map;
    const Type& elementType = type.elementType();
    bool isFirst = true;
    Open(isMap ? '{' : '[');
    type.ForEach(container, [&](void* key, void* element) {
        // The exchange yields the old flag and clears it: true for the first element, which gets
        // no comma, and false from the second on.
        if (!std::exchange(isFirst, false)) WriteComma();
        if (isMap) {
            WriteAt(type.keyType(), key, nullptr);
            WriteColon();
        }
        // Passing the element type as the declared one gets an object of a derived class tagged
        // inside a list of base pointers.
        WriteAt(elementType, element, &elementType);
    });
    Close(isMap ? '}' : ']');
}

void Writer::WriteObject(const Value& instance, const Type* declaredType) {
    const Type& type = instance.type();
    const TypePlan& plan = _model.PlanFor(type);
    // These two classes have fixed forms that go before the plan: a decimal is written bare like a
    // number, and a time is moved to UTC first, so its text does not depend on the local zone.
    if (type == Base::TypeOf<Decimal>()) {
        _buffer += instance.Get<Decimal>().ToString();
    } else if (type == Base::TypeOf<Base::DateTime>()) {
        WriteString(instance.Get<Base::DateTime>().ToUniversalTime().ToString("o"));
    } else if (TravelsAsText(type, plan)) {
        WriteString(instance.ToString());
    } else {
        RequireDescription(type);
        WriteObjectStart();
        WriteObjectBody(instance, plan, declaredType);
        WriteObjectEnd();
    }
}

void Writer::WriteObjectBody(const Value& instance, const TypePlan& plan, const Type* declaredType) {
    bool isFirst = true;
    const auto writeKey = [&](const std::string& key) {
        if (!std::exchange(isFirst, false)) WriteComma();
        WriteString(key);
        WriteColon();
    };
    // The tag precedes the members. An optional `Foo` that holds a `Foo` gets none, a pointer to a
    // base that holds a derived object does, and so does an object in an Any member, since Any is
    // not unwrapped.
    if (declaredType && Unwrapped(*declaredType) != instance.type()) {
        writeKey(_model.options().polymorphicTypeKey);
        WriteString(_model.TypeName(instance.type()));
    }
    for (const auto& [name, member, isLeftOutEmpty] : plan.members) {
        // Skipping before writeKey leaves isFirst alone, so a left-out first member causes no
        // stray comma.
        if (isLeftOutEmpty && HoldsNothing(member->type(), member->Address(instance))) continue;
        writeKey(name);
        if (member->isStored()) {
            WriteAt(member->type(), member->Address(instance), &member->type());
        } else {
            WriteValue(member->Get(instance), &member->type());
        }
    }
}

void Writer::WriteComma() {
    _buffer += ',';
    BreakLine();
}

void Writer::WriteColon() {
    if (_model.options().beautify) {
        _buffer += " : ";
    } else {
        _buffer += ':';
    }
}

void Writer::Open(char bracket) {
    _buffer += bracket;
    ++_indentSize;
    BreakLine();
}

void Writer::Close(char bracket) {
    // The depth drops before the line break, so the bracket stands one tab to the left of the
    // contents.
    --_indentSize;
    BreakLine();
    _buffer += bracket;
}

void Writer::BreakLine() {
    if (_model.options().beautify) _buffer.append(1, '\n').append(_indentSize, '\t');
}

}  // namespace Qev::JSON
