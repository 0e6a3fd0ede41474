/*
 * Works out how a type takes JSON form: the converter that handles it, the members that take part,
 * their names and order, and the fields that may be left out when empty. PlanFor builds this plan
 * on the first request for a type and keeps it, so later calls only look it up. FindType goes the
 * other way, from a type name to a type, and keeps its candidates by name. The free functions at
 * the end are checks that need no codec options.
 */
#include "foundation/json/model.h"

#include <algorithm>
#include <cctype>

#include "foundation/json/extensions.h"

namespace Qev::JSON {
namespace {

// Our interfaces are the abstract classes named "I" and a capital.
bool IsInterface(const Base::Type& type) {
    // The length is tested before name[1] is read, and the cast matters because isupper is
    // undefined for a negative char. An abstract IShape passes; an abstract Item fails on its
    // lower-case t.
    const std::string& name = type.name();
    return type.kind() == Base::TypeKind::Class && !type.canCreate() && name.size() > 1 && name[0] == 'I' &&
           std::isupper(static_cast<unsigned char>(name[1]));
}

// An interface of the same simple name stands for the base, wherever it was declared.
bool ImplementsNamesake(const Base::Type& type, const Base::Type& interface) {
    return IsInterface(interface) && std::ranges::any_of(type.lineage(), [&](const Base::Type* implemented) {
               return implemented->name() == interface.name() && IsInterface(*implemented);
           });
}

}  // namespace

bool Converter::CanConvert(const Base::Type& type) const {
    switch (_matching) {
        case TypeMatching::Exact: return type == _baseType;
        case TypeMatching::SameOrDerived:
            return _baseType.IsAssignableFrom(type) || ImplementsNamesake(type, _baseType);
        // Without the test for an empty name, two types that both lack a generic name would match
        // each other.
        case TypeMatching::Generic: return !type.genericName().empty() && type.genericName() == _baseType.genericName();
    }
    return false;
}

void Converter::ReadInto(Translator& translator, const Base::Type& type, void* object) const {
    type.Store(object, Read(translator, type.pointeeOrSelf()));
}

const TypePlan& Model::PlanFor(const Base::Type& type) {
    // References into an unordered_map outlast later insertions, so a caller may hold one plan
    // while plans for nested types are added.
    const auto found = _plans.find(&type);
    return found != _plans.end() ? found->second : _plans.emplace(&type, MakePlan(type)).first->second;
}

const Converter* Model::ConverterForType(const Base::Type& type) {
    return _options.converters.empty() ? nullptr : PlanFor(type).converter;
}

TypePlan Model::MakePlan(const Base::Type& type) const {
    TypePlan plan;
    const auto& converters = _options.converters;
    // The first match wins, so a converter for a derived type must be listed before a
    // SameOrDerived one for its base.
    const auto match =
        std::ranges::find_if(converters, [&](const auto& converter) { return converter->CanConvert(type); });
    if (match != converters.end()) plan.converter = match->get();

    std::vector<const Base::Member*> candidates = type.Members();
    std::ranges::stable_partition(candidates, &Base::Member::isProperty);
    for (const Base::Member* member : candidates) {
        if (!TakesPart(*member, type)) continue;
        const auto* renamed = member->Attribute<JSONPropertyAttribute>();
        plan.members.push_back({renamed ? renamed->Name : member->name(), member});
        // When two members share a JSON name, both stay in `members` but the map keeps the later
        // one, so reading fills that one.
        plan.membersByName[plan.members.back().name] = member;
    }
    if (_options.leavesOutEmptyFields && type.canCreate()) {
        // The defaults come from a real object, so a type that cannot be created leaves nothing
        // out. If a text field starts as "none", an empty one must still be written, or it would
        // read back as "none".
        const Base::Value defaults = type.Create();
        for (SerializableMember& entry : plan.members) {
            const Base::Type& memberType = entry.member->type();
            // A converter may write an empty text or container apart from a missing one, as the null mark does.
            const bool isWrapper = memberType.kind() == Base::TypeKind::Pointer ||
                                   memberType.kind() == Base::TypeKind::Any ||
                                   memberType.kind() == Base::TypeKind::Optional;
            // The converters are asked directly: going through PlanFor would never end for types
            // whose members lead back to them, since a plan is stored only when complete.
            const bool isConverted = std::ranges::any_of(
                converters, [&](const auto& converter) { return converter->CanConvert(memberType); });
            entry.isLeftOutEmpty = entry.member->isStored() && (isWrapper || !isConverted) &&
                                   HoldsNothing(memberType, entry.member->Address(defaults));
        }
    }
    if (const auto& isBefore = _options.typeMembersComparer) {
        std::ranges::stable_sort(plan.members,
                                 [&](const auto& a, const auto& b) { return isBefore(*a.member, *b.member); });
    }
    return plan;
}

bool Model::TakesPart(const Base::Member& member, const Base::Type& type) const {
    // A non-public member of a base type stays out whatever marks it carries. The excluding marks
    // are tested before the including ones, so a member with both stays out.
    const bool isHiddenInBase = !member.isPublic() && member.declaringType() != type;
    if (member.isMethod() || isHiddenInBase) return false;
    if (JSONExtensions::HasAnyAttribute(member, _options.nonSerializableAttributes)) return false;
    return JSONExtensions::CanBeSerialized(member) ||
           JSONExtensions::HasAnyAttribute(member, _options.serializableAttributes);
}

const std::string& Model::TypeName(const Base::Type& type) const {
    return _options.useShortTypeNames ? type.name() : type.fullName();
}

const Base::Type& Model::FindType(std::string_view name, const Base::Type* expected) {
    auto cached = _typeCache.find(std::string(name));
    if (cached == _typeCache.end()) {
        std::vector<const Base::Type*> named = Base::Type::All();
        std::erase_if(named, [&](const Base::Type* type) {
            return !type->isJson() || (type->fullName() != name && TypeName(*type) != name);
        });
        if (named.empty()) throw JSONException("Cannot find type " + std::string(name) + " in loaded assemblies");
        // The list is kept without regard to `expected`, which can differ between calls and is
        // tested below.
        cached = _typeCache.emplace(name, std::move(named)).first;
    }
    for (const Base::Type* type : cached->second) {
        if (!expected || expected->IsAssignableFrom(*type)) return *type;
    }
    // `expected` is not null here: without it the loop returns the first entry, and a cached list
    // is never empty.
    throw Base::InvalidCastException(Base::Format("A {0} cannot stand for a {1}.", name, expected->fullName()));
}

bool HoldsNothing(const Base::Type& type, const void* object) {
    switch (type.kind()) {
        case Base::TypeKind::Pointer:
        case Base::TypeKind::Any: return type.Load(object).isNull();
        case Base::TypeKind::Text: return static_cast<const std::string*>(object)->empty();
        case Base::TypeKind::Optional:
        case Base::TypeKind::List:
        case Base::TypeKind::Set:
        case Base::TypeKind::Map: return type.Count(object) == 0;
        default: return false;
    }
}

bool TravelsAsText(const Base::Type& type, const TypePlan& plan) { return plan.members.empty() && type.canParse(); }

void RequireDescription(const Base::Type& type) {
    if (type.isDescribed() || type.kind() == Base::TypeKind::Pair) return;
    throw JSONException("The type " + type.fullName() + " is not described, so it has no JSON form");
}

}  // namespace Qev::JSON
