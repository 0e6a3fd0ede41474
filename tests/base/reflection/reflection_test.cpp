/*
 * Describes a small family of classes and enums to the reflection system, then uses them through
 * Type, Member and Value alone. The fixture registers the descriptions; the tests create objects
 * by name, read and write members, fill containers and convert to and from text. Bakery is the
 * centre: its bases, one of them virtual and one left undescribed, make member lookup and pointer
 * conversion do real work.
 */
#include "base/collections.h"
#include "base/errors.h"
#include "base/reflection/describe.h"
#include "base/reflection/object.h"

#include <gmock/gmock.h>

namespace {

using namespace Base;
using testing::ElementsAre;

// The gap between the constants leaves numbers such as 6 that have no name.
enum class Mood { Calm, Cross = 5 };
enum class Sides : uint8_t { None = 0, Left = 1, Right = 2, Top = 4 };

struct Price {
    std::string currency;
    int64_t amount = 0;
};

struct INamed {
    virtual ~INamed() = default;
    virtual std::string name() const = 0;
    virtual void Rename(const std::string& name) = 0;
};

struct Closable {
    virtual ~Closable() = default;
    bool isClosed = false;
};

// Closable is a virtual base, so a Closable pointer cannot be turned back into a Stall by a
// static_cast.
struct Stall : Object, virtual Closable {
    int32_t size = 3;
    Mood mood = Mood::Calm;
};

/// Not described: its subclasses must still inherit through it.
template <class>
struct Counter : Stall {};

class Bakery : public Counter<int>, public INamed, public std::enable_shared_from_this<Bakery> {
public:
    // Being a member, Describe can reach the private _name. The "area" property gets a getter and
    // no setter, which makes it read-only.
    static void Describe() {
        DESCRIBE_CLASS("Test.Shops", Bakery)
            .FIELDS(_name, prices, flags, rival, annex, special)
            .Property("area", [](Self& bakery) { return bakery.size * bakery.size; })
            .METHODS(Sell);
    }

    std::string name() const override { return _name; }
    void Rename(const std::string& name) override { _name = name; }
    int64_t Sell(const std::string& ware, int32_t count) const { return prices.At(ware).amount * count; }

    Map<std::string, Price> prices;
    std::vector<bool> flags;
    // The next three can each be empty in their own way: shared, uniquely owned and held by value.
    std::shared_ptr<INamed> rival;
    std::unique_ptr<Stall> annex;
    std::optional<Price> special;

private:
    std::string _name = "unnamed";
};

// Left without a description on purpose; the tests check how such a type is treated.
struct Kiosk : Bakery {};

class Reflection : public testing::Test {
protected:
    // Runs anew for each test, so describing the same types repeatedly has to be harmless.
    Reflection() {
        constexpr auto ns = "Test.Shops";
        Bakery::Describe();
        DESCRIBE_ENUM(ns, Mood).CONSTANTS(Calm, Cross);
        DESCRIBE_ENUM(ns, Sides).Flags().CONSTANTS(None, Left, Right, Top);
        // The enclosing class goes into the prefix with a "+", which yields the full name
        // "Test.Shops.Bakery+Price".
        DESCRIBE_STRUCT("Test.Shops.Bakery+", Price).FIELDS(currency, amount);
        DESCRIBE_CLASS(ns, INamed).Property("name", &Self::name, &Self::Rename);
        DESCRIBE_CLASS(ns, Closable).FIELDS(isClosed).With(NonSerialized);
        DESCRIBE_CLASS(ns, Stall).FIELDS(size, mood);
    }

    // Starts at Bakery but also finds what its bases describe, such as size from Stall.
    static const Member& MemberOf(std::string_view name) { return Deref(TypeOf<Bakery>().FindMember(name)); }
};

TEST_F(Reflection, ATypeIsCreatedByNameAndUsedThroughAnInterfacePointer) {
    const auto named = Deref(Type::Find("Bakery", TypeOf<INamed>())).Create().As<std::shared_ptr<INamed>>();
    // Made from an interface pointer, the value still reports the class of the object behind it.
    const Value bakery = named;
    ASSERT_EQ(bakery.type().fullName(), "Test.Shops.Bakery");

    MemberOf("name").Set(bakery, "Crumbs");
    // These setters get an INamed pointer and must find their way to the Stall and Closable parts
    // of the same object.
    MemberOf("size").Set(bakery, 4);
    MemberOf("isClosed").Set(bakery, true);

    // Works only if Create put the object under a shared_ptr of its real class.
    const auto real = bakery.Get<Bakery>().shared_from_this();
    EXPECT_EQ(real->name(), "Crumbs");
    EXPECT_TRUE(real->isClosed);
    // The getter computes from the size set above: 4 * 4.
    EXPECT_EQ(MemberOf("area").Get(bakery), Value(16));
    EXPECT_EQ(bakery.TryShare<Closable>().get(), static_cast<Closable*>(real.get()));
    EXPECT_THROW(MemberOf("area").Set(bakery, 1), InvalidOperationException);
    EXPECT_THROW(MemberOf("size").Set(bakery, "four"), InvalidCastException);
}

TEST_F(Reflection, MembersComeOwnFirstThenFromTheNearestBaseAndOnlyOnce) {
    std::vector<std::string> names;
    for (const Member* member : TypeOf<Kiosk>().Members()) names.push_back(member->name());
    // Bases follow by distance: INamed is a direct base of Bakery, Stall lies one step further
    // behind Counter<int>, and Closable comes behind Stall. Kiosk adds nothing of its own.
    EXPECT_THAT(names, ElementsAre("_name", "prices", "flags", "rival", "annex", "special", "area", "Sell", "name",
                                   "size", "mood", "isClosed"));
    EXPECT_FALSE(MemberOf("_name").isPublic());
    EXPECT_TRUE(MemberOf("isClosed").Has(NonSerialized));
    EXPECT_EQ(TypeOf<Price>().fullName(), "Test.Shops.Bakery+Price");
}

TEST_F(Reflection, AnUndescribedSubclassIsNotMistakenForItsBase) {
    // The value is known as a Kiosk, not as the nearest described class, yet it still counts as a
    // Stall and an INamed.
    const Value kiosk = std::shared_ptr<INamed>(std::make_shared<Kiosk>());
    EXPECT_FALSE(kiosk.type().isDescribed());
    EXPECT_TRUE(kiosk.Is<Stall>());
    EXPECT_TRUE(TypeOf<INamed>().IsAssignableFrom(kiosk.type()));
    EXPECT_FALSE(kiosk.type().IsAssignableFrom(TypeOf<Bakery>()));
    EXPECT_EQ(Type::Find("Kiosk"), nullptr);
}

TEST_F(Reflection, ContainersAreFilledInPlaceAndCopiedOut) {
    Bakery bakery;
    // The value refers to the local object without owning it, so changes through it land in bakery
    // itself.
    const Value instance = Value::Borrow(bakery);
    const Type& map = MemberOf("prices").type();
    // The map hands over raw storage for a key and a price, and the callback fills both in place.
    // A repeated key can be noticed only after the callback has written it, and then Add returns
    // false.
    const auto addBun = [](void* key, void* price) {
        TypeOf<std::string>().Store(key, "bun");
        TypeOf<Price>().FindMember("amount")->Set(Value::At(TypeOf<Price>(), price), int64_t{7});
    };
    EXPECT_TRUE(map.Add(MemberOf("prices").Address(instance), addBun));
    EXPECT_FALSE(map.Add(MemberOf("prices").Address(instance), addBun));
    // Seven a piece for three buns gives 21.
    EXPECT_EQ(MemberOf("Sell").Invoke(instance, std::vector<Value>{"bun", 3}), Value(int64_t{21}));
    EXPECT_THROW(MemberOf("Sell").Invoke(instance), ArgumentException);

    // Get returns a copy that compares by content, so the later change to the map makes the two
    // differ.
    const Value before = MemberOf("prices").Get(instance);
    EXPECT_EQ(before, MemberOf("prices").Get(instance));
    bakery.prices.At("bun").amount = 8;
    EXPECT_NE(before, MemberOf("prices").Get(instance));

    // A std::vector<bool> has no addressable elements, so it is a case of its own.
    MemberOf("flags").Set(instance, Value::From(std::vector<bool>{true, false}));
    EXPECT_THAT(bakery.flags, ElementsAre(true, false));
}

TEST_F(Reflection, PointersAndOptionalsPassNullAndOwnTheirObjects) {
    Bakery bakery;
    const Value instance = Value::Borrow(bakery);
    for (const char* name : {"rival", "annex", "special"}) EXPECT_TRUE(MemberOf(name).Get(instance).isNull()) << name;

    // Emplace creates a Bakery behind a pointer to one of its bases, once shared and once uniquely
    // owned.
    for (const char* name : {"rival", "annex"})
        MemberOf(name).type().Emplace(MemberOf(name).Address(instance), TypeOf<Bakery>());
    MemberOf("special").Set(instance, Value::From(Price{"coin", 2}));
    EXPECT_EQ(bakery.rival->name(), "unnamed");
    EXPECT_EQ(bakery.annex->ToString(), "Test.Shops.Bakery");
    EXPECT_EQ(bakery.special->amount, 2);
    // A Stall does not implement INamed, so the pointer cannot be stored.
    EXPECT_THROW(MemberOf("rival").Set(instance, std::make_shared<Stall>()), InvalidCastException);

    // Null empties the pointers and the optional, and sets the plain number to 0.
    for (const char* name : {"rival", "annex", "special", "size"}) MemberOf(name).Set(instance, nullptr);
    EXPECT_FALSE(bakery.rival || bakery.annex || bakery.special || bakery.size);
}

TEST_F(Reflection, EnumsAndScalarsHaveTextFormsBothWays) {
    EXPECT_EQ(Value(Mood::Cross).ToString(), "Cross");
    EXPECT_EQ(Format("{0} {1:N0}", Mood::Cross, Value(1234)), "Cross 1,234");
    // A number without a constant is written as digits. Flags are split into names (5 is 1 + 4)
    // only if they cover every bit; 9 contains an unnamed 8 and stays "9".
    EXPECT_EQ(EnumName(Mood(6)), "6");
    EXPECT_EQ(EnumName(Sides(5)), "Left, Top");
    EXPECT_EQ(EnumName(Sides(9)), "9");
    EXPECT_EQ(TryParseEnum<Sides>("Right | Top"), Sides(6));
    EXPECT_EQ(TryParseEnum<Sides>("right"), std::nullopt);
    // Authored data may name any number; what another program sends is checked against the constants.
    EXPECT_EQ(TryParseEnum<Mood>("6"), Mood(6));
    EXPECT_TRUE(TypeOf<Mood>().NamesEnumValue(5));
    // 7 is 1 + 2 + 4, so for flags a full combination counts as named.
    EXPECT_TRUE(TypeOf<Sides>().NamesEnumValue(7));
    for (const int64_t value : {6, -1, 2147483647}) EXPECT_FALSE(TypeOf<Mood>().NamesEnumValue(value)) << value;
    for (const int64_t value : {8, -1, 9}) EXPECT_FALSE(TypeOf<Sides>().NamesEnumValue(value)) << value;

    uint8_t small = 0;
    TypeOf<uint8_t>().Parse(&small, "255");
    EXPECT_EQ(small, 255);
    // Well-formed numbers out of range and malformed text raise different exceptions.
    for (const char* text : {"256", "-1"}) EXPECT_THROW(TypeOf<uint8_t>().Parse(&small, text), OverflowException);
    for (const char* text : {"", "1x", "1.5"}) EXPECT_THROW(TypeOf<uint8_t>().Parse(&small, text), FormatException);
}

TEST_F(Reflection, ValuesCompareByContentAndObjectsByIdentity) {
    const auto bakery = std::make_shared<Bakery>();
    // The two pointers hold different addresses within one object, so identity must be judged by
    // the whole object.
    EXPECT_EQ(Value(std::shared_ptr<INamed>(bakery)), Value(std::shared_ptr<Closable>(bakery)));
    EXPECT_NE(Value(bakery), Value(std::make_shared<Bakery>()));
    EXPECT_EQ(Value("bun"), Value::From(std::optional<std::string>("bun")));
    // The type is part of the value: an int never equals an int64_t.
    EXPECT_NE(Value(1), Value(int64_t{1}));
    // An empty value converts to a null pointer but has nothing to offer a plain int.
    EXPECT_EQ(Value().As<std::shared_ptr<INamed>>(), nullptr);
    EXPECT_THROW(Value().As<int>(), NullReferenceException);
}

struct Greeting {
    std::string text;
};

template <class T>
struct Box {
    // The hook receives the editor of the type being built, so each instance of the template can
    // add a facet with its own text.
    static void ExtendType(TypeEditor& editor) { editor.AddFacet(Greeting{"box of " + TypeOf<T>().name()}); }
};

TEST_F(Reflection, ATemplateAttachesFacetsToEachOfItsInstances) {
    // pointeeOrSelf steps from the shared_ptr to the Box, which carries the facet.
    EXPECT_EQ(Deref(TypeOf<std::shared_ptr<Box<Mood>>>().pointeeOrSelf().Facet<Greeting>()).text, "box of Mood");
    EXPECT_EQ(TypeOf<Mood>().Facet<Greeting>(), nullptr);
}

}  // namespace
