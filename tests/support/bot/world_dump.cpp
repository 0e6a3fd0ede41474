/*
 * Turns a world state into text by walking it through the reflection of its types. `Write` picks
 * the form for one value and goes back into itself through `WriteEntries` and `WriteMembers`,
 * while everything is appended to the one `text`. The walk stops at content records, which are
 * written as ids, so it never enters the content.
 */
#include "support/bot/world_dump.h"

#include "content/records/effects/modifier_effects.h"
#include "match/simulation/registration.h"

namespace Testing {
namespace {

using namespace Qev::Qaz::Game::Simulation;
using Base::TypeKind;

class Dumper {
public:
    // The three exact types are matched before the general kinds, so that their own text wins over
    // a walk through entries or members.
    void Write(const Base::Type& type, const void* data) {
        if (type.Is<FixedPoint>()) {
            text += std::to_string(static_cast<const FixedPoint*>(data)->raw());
        } else if (type.Is<EntityRefId>()) {
            text += static_cast<const EntityRefId*>(data)->ToString();
        } else if (type.Is<IModifier>()) {
            std::visit([this](const auto& modifier) { WriteModifier(modifier); }, *static_cast<const IModifier*>(data));
        } else if (type.isContainer()) {
            WriteEntries(type, data);
        } else if (type.kind() == TypeKind::Pointer) {
            WriteObject(type.Load(data));
        } else if (type.kind() == TypeKind::Struct || type.kind() == TypeKind::Class) {
            WriteObject(Base::Value::At(type, data));
        } else {
            text += type.isInteger() ? std::to_string(type.LoadInteger(data)) : type.ToText(data);
        }
    }

    std::string text;

private:
    // Each factor is written only for the modifiers that have such a field, so one without either
    // is its effect's id alone.
    void WriteModifier(const auto& modifier) {
        text += modifier.effectRef->id.ToString();
        if constexpr (requires { modifier.coef; }) text += "*" + std::to_string(modifier.coef.raw());
        if constexpr (requires { modifier.timeScaleCoef; }) text += "*" + std::to_string(modifier.timeScaleCoef.raw());
    }

    void WriteEntries(const Base::Type& type, const void* container) {
        text += '[';
        // `key` is null for a container without keys, whose elements then stand alone: `[a,b,]`
        // beside `[k:a,]`.
        type.ForEach(container, [&](void* key, void* element) {
            if (key) Write(type.keyType(), key);
            if (key) text += ':';
            Write(type.elementType(), element);
            text += ',';
        });
        text += ']';
    }

    void WriteObject(const Base::Value& object) {
        if (object.isNull()) {
            text += "null";
        } else if (const auto* record = object.TryGet<EntityRef>()) {
            text += record->id.ToString();
        } else {
            WriteMembers(object);
        }
    }

    void WriteMembers(const Base::Value& object) {
        const Base::Type& type = object.type();
        // Failing here keeps a type without a description from passing as an empty `{}`, which
        // would hide differences inside it.
        if (!type.isDescribed()) throw Base::NotSupportedException("Cannot dump a " + type.fullName());
        text += type.kind() == TypeKind::Class ? "\n" + type.name() + "{" : "{";
        for (const Base::Member* member : type.Members()) {
            if (member->Has(Base::NonSerialized)) continue;
            text.append(member->name()).push_back('=');
            Write(member->type(), member->Address(object));
            text += ' ';
        }
        text += '}';
    }
};

}  // namespace

std::string DumpWorld(const WorldState& state) {
    // Comes before the walk, which throws on a type that is not described.
    RegisterMatchSimulationTypes();
    Dumper dumper;
    dumper.Write(Base::TypeOf<WorldState>(), &state);
    return std::move(dumper.text);
}

}  // namespace Testing
