/*
 * Gives the JSON tests sample types whose members cover inheritance, shared pointers to a base,
 * optionals, an ordered dictionary and a free-form value. Options() first runs Describe(), which
 * registers the types for reflection, and then returns the converters, so a codec made from its
 * result finds the descriptions in place.
 */
#pragma once

#include "base/fixed_point.h"
#include "base/reflection/describe.h"
#include "base/time.h"
#include "core/ordered_dictionary.h"
#include "foundation/json/codec.h"

// Records that use every kind of member, for the tests and the fuzz target.
namespace Samples {

enum class Mood { Calm, Cross };

struct Ware {
    virtual ~Ware() = default;
    int32_t price = 0;
};
struct Loaf : Ware {
    // Points to the base, so a Loaf can be filled with another Loaf to any depth.
    std::shared_ptr<Ware> filling;
};
// Left out of Describe(), so Star is a described type with an undescribed base.
struct Marker {
    virtual ~Marker() = default;
};
struct Star : Marker {};
/// Described, but not meant to be named by outside text.
struct Secret : Ware {};

// The defaults are not zero, which tells a member left untouched from one that was read as 0.
struct Till {
    int8_t drawer = 1;
    float balance = 2;
};

struct Building {
    std::string street;
    int32_t floors = 0;
};

struct Shop : Building {
    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int32_t nameLength() const { return static_cast<int32_t>(_name.size()); }

    Mood mood = Mood::Calm;
    std::optional<std::string> owner;
    std::optional<std::vector<int32_t>> debts;
    std::optional<std::vector<int32_t>> tips;
    OrderedCollections::OrderedDictionary<int32_t, bool> slots;
    Base::DateTime opened;
    Base::FixedPoint rate;
    std::vector<std::shared_ptr<Ware>> wares;
    Till till;
    Base::Value extra;
    int32_t cache = 0;
    int32_t _seed = 0;
    // Read and replaced through the name property; nameLength is computed from it and has no
    // setter.
    std::string _name;
};

inline void Describe() {
    constexpr auto ns = "Samples";
    DESCRIBE_ENUM(ns, Mood).CONSTANTS(Calm, Cross);
    DESCRIBE_CLASS(ns, Ware).Json().FIELDS(price);
    DESCRIBE_CLASS(ns, Loaf).Json().FIELDS(filling);
    DESCRIBE_CLASS(ns, Star).Json();
    // Has no Json() mark, unlike Ware and Loaf.
    DESCRIBE_CLASS(ns, Secret);
    DESCRIBE_STRUCT(ns, Till).Json().FIELDS(drawer, balance).With(Qev::JSON::JSONPropertyAttribute{"cash"});
    // floors is a plain data member described as a property, so Shop inherits one member of each
    // kind.
    DESCRIBE_CLASS(ns, Building).FIELDS(street).PROPERTIES(floors);
    DESCRIBE_CLASS(ns, Shop)
        .Json()
        .FIELDS(mood, owner, debts, tips, slots, opened, rate, wares, till, extra, cache)
        .With(Base::NonSerialized)
        .FIELDS(_seed)
        .With(Base::Serialized)
        .PROPERTIES(nameLength)
        .Property("name", &Self::name, &Self::SetName);
}

inline Qev::JSON::CodecOptions Options() {
    using namespace Qev::JSON;
    Describe();
    return {.converters = {std::make_shared<DateTimeConverter>(), std::make_shared<FixedPointConverter>(),
                           std::make_shared<KeyValueConverter>()}};
}

}  // namespace Samples
