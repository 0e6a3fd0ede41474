#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/json/json.h"

namespace Qev::JSON {

class Translator;
class Writer;

/// `SameOrDerived` takes the base type and those derived from it; when the base is an interface, also a type that
/// implements an interface of the same simple name.
enum class TypeMatching { Exact, SameOrDerived, Generic };

/// A custom encoding for chosen types. It sees the target of a pointer or an optional, and never null.
class Converter {
public:
    /// For `Generic` matching, any instance of the template stands for all of them.
    Converter(const Base::Type& baseType, TypeMatching matching) : _baseType(baseType), _matching(matching) {}
    virtual ~Converter() = default;

    const Base::Type& baseType() const { return _baseType; }
    bool CanConvert(const Base::Type& type) const;

    /// Decodes the value whose first token is the translator's current one.
    virtual Base::Value Read(Translator& translator, const Base::Type& type) const = 0;
    /// The same into a place that is declared as `type`, which may be a pointer. By default it stores what `Read`
    /// gives.
    virtual void ReadInto(Translator& translator, const Base::Type& type, void* object) const;
    virtual void Write(Writer& writer, const Base::Value& value, const Base::Type* declaredType) const = 0;

private:
    const Base::Type& _baseType;
    TypeMatching _matching;
};

/// How a codec writes and reads. The defaults are those of the game's own texts.
struct CodecOptions {
    /// The first that matches a type is used.
    std::vector<std::shared_ptr<const Converter>> converters;
    /// Breaks lines and indents with tabs.
    bool beautify = false;
    /// Full escaping of strings, rather than of the double quote and the backslash only.
    bool charactersEscaping = false;
    /// A member with any of these marks never takes part.
    Base::MemberFlags nonSerializableAttributes = Base::NonSerialized;
    /// A member with any of these marks takes part even if it is not public.
    Base::MemberFlags serializableAttributes = Base::NoMemberFlags;
    /// Leaves out of an object a field that holds nothing: an empty optional, a null pointer, or an empty text or
    /// container that no converter writes. A reader takes a missing key as the field's default, so a field is left out
    /// only where a default-constructed object of its type holds nothing there too, and reads back as it was.
    bool leavesOutEmptyFields = false;
    /// Skips a key that names no member instead of failing.
    bool ignoreUnknownIVars = false;
    bool useShortTypeNames = true;
    std::string polymorphicTypeKey = "@type";
    /// Whether one member is written before another; if empty, properties come first and then fields.
    std::function<bool(const Base::Member&, const Base::Member&)> typeMembersComparer;
};

/// A member that takes part, under its JSON name.
struct SerializableMember {
    std::string name;
    const Base::Member* member;
    /// Left out of the object where it holds nothing (`CodecOptions::leavesOutEmptyFields`).
    bool isLeftOutEmpty = false;
};

/// What a codec has worked out about one type.
struct TypePlan {
    const Converter* converter = nullptr;
    /// In the order of writing.
    std::vector<SerializableMember> members;
    std::unordered_map<std::string, const Base::Member*> membersByName;
};

/// The options of one codec, and the answers that its writer and reader share.
class Model {
public:
    explicit Model(CodecOptions options) : _options(std::move(options)) {}

    const CodecOptions& options() const { return _options; }
    const TypePlan& PlanFor(const Base::Type& type);
    const Converter* ConverterForType(const Base::Type& type);

    const std::string& TypeName(const Base::Type& type) const;
    /// The first type of that name which is marked for JSON and fits `expected`, if that is given.
    const Base::Type& FindType(std::string_view name, const Base::Type* expected);

private:
    TypePlan MakePlan(const Base::Type& type) const;
    bool TakesPart(const Base::Member& member, const Base::Type& type) const;

    CodecOptions _options;
    std::unordered_map<const Base::Type*, TypePlan> _plans;
    std::unordered_map<std::string, std::vector<const Base::Type*>> _typeCache;
};

/// A struct such as a time span, which has a text form and no members, travels as that text.
bool TravelsAsText(const Base::Type& type, const TypePlan& plan);
/// Whether the value of `type` at that address is an empty optional, a null pointer, or an empty text or container.
bool HoldsNothing(const Base::Type& type, const void* object);
/// Throws unless the members of the type are known: an object is never silently written or read as an empty one.
void RequireDescription(const Base::Type& type);

}  // namespace Qev::JSON
