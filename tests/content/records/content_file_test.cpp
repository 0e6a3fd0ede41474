/*
 * Checks the binary content file: records go out through Write, come back through CreateFromBytes,
 * and must match field by field and byte for byte. The fixture registers the schema first and then
 * builds a file of one record by hand, which tests patch at known offsets to provoke refusals.
 * Formatters, layout and version stamp are shared by the whole program through StaticCaches and
 * GeneratedCodeVersion, so a test that changes them does so through ScopedLayout, which puts them
 * back. The probe classes stand for changes of layout, and the enum helpers check how schema enums
 * print and parse.
 */
#include "content/database/format/content_file.h"

#include <gmock/gmock.h>

#include <set>
#include <sstream>
#include <thread>

#include "base/encoding.h"
#include "base/md5.h"
#include "base/reflection/describe.h"
#include "base/text.h"
#include "content/database/format/static_caches.h"
#include "content/database/lz4/container.h"
#include "content/records/records.h"
#include "content/records/registration.h"
#include "support/content/content.h"

namespace {

using namespace Vyx::Portable::Reference;
using Base::Type;
using Base::TypeKind;
using Base::Value;
using Qev::Reference::AppendNumber;
using Qev::Reference::Bytes;
using Qev::Reference::ContentLayout;
using Qev::Reference::GeneratedCodeVersion;
using Qev::Reference::IClassFormatter;
using Qev::Reference::Records;
using Qev::Reference::StaticCaches;
using testing::ElementsAre;
using Testing::LoadContent;
using Database = Qev::Reference::Reference;

Bytes Write(const Database& content) {
    std::ostringstream stream;
    content.Serialize(stream);
    return {stream.view().begin(), stream.view().end()};
}

// Works on a copy, so one good file can serve many damaged ones. The width of the number follows
// from its type: an int64_t replaces the stamp, an int32_t a count or an index. The offset need
// not be aligned, hence the memcpy, but the whole number must fit before the end.
template <class N = int32_t>
Bytes Patched(Bytes bytes, size_t offset, N number) {
    std::memcpy(&bytes.at(offset), &number, sizeof number);
    return bytes;
}

template <class T>
std::vector<std::string> Ids(const std::vector<const T*>& records) {
    std::vector<std::string> ids;
    for (const T* record : records) ids.push_back(record->id);
    return ids;
}

/// Gives every field of every record a value of its own; references go to the last record of a fitting class.
class Filler {
public:
    // Keeps a reference, so the list must outlive the filler, and it must be complete before the
    // first Fill, because references are chosen from it.
    explicit Filler(const Records& records) : _records(records) {}

    // Takes a number before it looks at the type, and a container uses one up for itself. If a map
    // is the first thing filled, the map takes 1, its key gets 2 and its element gets 3. No number
    // is given twice, so two fields swapped by the reader would show up as different values; only
    // booleans, which are all true, cannot tell.
    void Fill(const Type& type, void* object) {
        const int number = ++_counter;
        if (type.isContainer()) {
            // A list has no key and passes null for it. Each container gets one new element,
            // filled by the same rules, so containers within containers are covered too.
            type.Add(object, [&](void* key, void* element) {
                if (key) Fill(type.keyType(), key);
                Fill(type.elementType(), element);
            });
        } else if (type.kind() == TypeKind::Pointer) {
            // There is no break: each fitting record overwrites the one before, which leaves the
            // last. Where no record fits, the reference stays as it was.
            for (const auto& record : _records) {
                if (type.IsAssignableFrom(Base::RuntimeTypeOf(*record))) type.Store(object, Value::Borrow(*record));
            }
        } else if (type.Is<Base::DateTime>()) {
            type.Store(object, Value::From(Base::DateTime(number)));
        } else if (type.Is<Base::TimeSpan>()) {
            type.Store(object, Value::From(Base::TimeSpan(-number * 1'234'567LL)));
        } else {
            type.Parse(object, type.Is<bool>() ? "true" : std::to_string(number));
        }
    }

private:
    const Records& _records;
    int _counter = 0;
};

/// The schema, set up before anything else of a test.
struct Schema {
    // The types must be registered before the initializer runs, since the formatters and the
    // layout are built from their descriptions.
    Schema() {
        RegisterContentRecordsTypes();
        Qev::Reference::ReferenceInitializer::Init();
    }
};

class ContentFile : public testing::Test {
protected:
    // Must stay the first member. Members are set up in the order of declaration, and the
    // initializer of the hand-made file below already asks for a formatter and for the version.
    Schema schema;

    template <class T>
    static const IClassFormatter& FormatterOf() {
        return *StaticCaches::classFormattersByType().At(&Base::TypeOf<T>());
    }

    /// A record of each concrete class, named after it, with every collection null.
    static Records OneOfEachClass() {
        // The class name serves as the id, which keeps the ids distinct and lets a test fetch the
        // record of a class by name. Abstract classes have no formatter in this map and so no
        // record here.
        Records records;
        for (const IClassFormatter* formatter : StaticCaches::classFormattersByType().Values())
            records.emplace_back(formatter->CreateInstance())->id = formatter->recordClass().name();
        return records;
    }

    // Creates all records before filling the first, so that a reference can point to a record of
    // any class, even one later in the list. The ids are overwritten as well, with numbers that
    // stay distinct because the counter never repeats.
    static Records OneFilledOfEachClass() {
        Records records = OneOfEachClass();
        Filler filler(records);
        for (const auto& record : records) {
            for (const Base::Member* field : Base::RuntimeTypeOf(*record).Members())
                filler.Fill(field->type(), field->Address(Value::Borrow(*record)));
        }
        return records;
    }

    // The type index is the position in the sorted class list. For a class that is not in the
    // layout the result is the number of classes, one past the last valid index.
    static int32_t TypeIndexOf(const Base::Type& recordClass) {
        const auto& classes = StaticCaches::layout().classes();
        return static_cast<int32_t>(std::find(classes.begin(), classes.end(), &recordClass) - classes.begin());
    }

    /// One plain record with the id "x", in the layout of this program.
    const Bytes smallest = [] {
        Bytes bytes;
        // The stamp takes the first eight bytes, so the numbers after it start at offset 8 and
        // follow one another every four bytes.
        AppendNumber(bytes, GeneratedCodeVersion::version());
        // In order: one record, at offset 0 of a data section of 12 bytes; the record's type
        // index, its length of 12 with these two numbers included, and text 0 as its id; then one
        // text, from offset 0 to 5 of the text data, which is a length of 1 and the letter. The
        // whole file has 49 bytes.
        for (const int32_t number : {1, 0, 12, FormatterOf<EntityRef>().typeIndex(), 12, 0, 1, 0, 5, 1})
            AppendNumber(bytes, number);
        bytes.push_back('x');
        return bytes;
    }();
};

TEST_F(ContentFile, TheSmallestFileHasItsKnownDigestAndRewritesIdentically) {
    // The extra byte after the last text is neither refused nor counted: the id is the digest of
    // the 49 bytes that belong to the file, and writing the content again drops the byte.
    Bytes withTail = smallest;
    withTail.push_back(9);
    const auto content = Database::CreateFromBytes(withTail, true);
    EXPECT_EQ(content->id(), Base::Md5Hex(Base::AsText(smallest)));
    EXPECT_EQ(content->Get("x").className(), "EntityRef");
    EXPECT_EQ(Write(*content), smallest);
    EXPECT_EQ(Database::CreateFromBytes(Patched(smallest, 24, 999), true)->Count(), 1)
        << "the stored length is ignored";
    // An empty database still has its frame: 8 bytes of stamp, then four numbers for no records,
    // no data, no texts and the end offset of the text data, 8 + 4 * 4 = 24.
    EXPECT_EQ(Write(Database({}, "")).size(), 24u);
}

TEST_F(ContentFile, EveryClassSurvivesWithEveryField) {
    const Database written(OneFilledOfEachClass(), "");
    const Bytes bytes = Write(written);
    const auto read = Database::CreateFromBytes(bytes, false);
    ASSERT_EQ(read->Count(), Base::Count(StaticCaches::classFormattersByType()));
    for (const EntityRef* record : written.GetEntities()) {
        const EntityRef& copy = read->Get(record->id);
        // The class is settled first because the formatter is picked by the copy's class and
        // throws when it is given a record of another one. Comparing field by field names the
        // culprit, which the comparison of whole files at the end cannot do.
        ASSERT_EQ(copy.className(), record->className());
        const IClassFormatter& formatter = *StaticCaches::classFormattersByType().At(&Base::RuntimeTypeOf(copy));
        for (const auto& [field, index] : formatter.fieldnameToInt())
            EXPECT_EQ(formatter.SerializeFieldToString(copy, index), formatter.SerializeFieldToString(*record, index))
                << field;
    }
    EXPECT_EQ(Write(*read), bytes);
}

// Files refer to a class by its position in this list, so a class added in the middle moves the
// index of each class after it. Abstract classes hold a place too, with a null formatter, which
// makes the two lists equally long.
TEST_F(ContentFile, EveryDescribedRecordClassHasTheTypeIndexOfItsNameInByteOrder) {
    const std::vector<const Type*>& classes = StaticCaches::layout().classes();
    const auto& formatters = StaticCaches::classFormattersByTypeId();
    ASSERT_EQ(formatters.size(), classes.size());
    for (size_t index = 0; index < classes.size(); ++index) {
        const Type& recordClass = *classes[index];
        if (index > 0) EXPECT_LT(classes[index - 1]->name(), recordClass.name());
        EXPECT_EQ(formatters[index] == nullptr, ContentLayout::IsAbstract(recordClass)) << recordClass.name();
        if (!formatters[index]) continue;
        EXPECT_EQ(&formatters[index]->recordClass(), &recordClass);
        EXPECT_EQ(formatters[index]->typeIndex(), static_cast<int32_t>(index));
        EXPECT_EQ(&Base::RuntimeTypeOf(*formatters[index]->CreateInstance()), &recordClass);
    }
    // Looks from the other side, for a record class that was described but did not get into the
    // layout. The check of the scope keeps out the probe classes of other tests, which are
    // described under scopes of their own.
    for (const Type* type : Type::All()) {
        if (type->fullName().starts_with("Vyx.Portable.Reference.") &&
            Base::TypeOf<EntityRef>().IsAssignableFrom(*type))
            EXPECT_THAT(classes, testing::Contains(type)) << type->fullName();
    }

    // Uppercase letters come before lowercase ones.
    EXPECT_EQ(TypeIndexOf(Base::TypeOf<ContainsUnitTagsSearchFilter>()) + 1,
              TypeIndexOf(Base::TypeOf<ContainsUnitsSearchFilter>()));
    // The names part at "WareHarmF" and "WareHarmf", and F is 70 where f is 102. An order that
    // ignored case would compare the letters after that instead.
    EXPECT_LT(TypeIndexOf(Base::TypeOf<WareHarmFullRef>()), TypeIndexOf(Base::TypeOf<WareHarmfullCommonRef>()));
    EXPECT_EQ(formatters.at(size_t(TypeIndexOf(Base::TypeOf<SearchEffectBaseRef>()))), nullptr);
}

// Records hold their values without names, so reader and writer have to agree on this order. It
// does not depend on the order in which a class describes its fields, but renaming a field can
// move it.
TEST_F(ContentFile, WireOrderIsTheIdThenEveryFieldByTheBytesOfItsName) {
    for (const IClassFormatter* formatter : StaticCaches::classFormattersByType().Values()) {
        std::vector<std::string> names;
        for (const Base::Member* member : formatter->recordClass().Members()) {
            // Members that are not fields are not stored, and the id is set aside because it goes
            // first whatever its name would sort to.
            if (member->isField() && member->name() != "id") names.push_back(member->name());
        }
        std::sort(names.begin(), names.end());
        names.insert(names.begin(), "id");
        EXPECT_EQ(formatter->fieldnameToInt().Keys(), names) << formatter->recordClass().name();
    }
    // Shows the byte order at work: the two names with a capital come first, and "timerPresenter"
    // precedes "timezoneThresholds" because r comes before z.
    EXPECT_THAT(FormatterOf<CompositeCustomerRuleRef>().fieldnameToInt().Keys(),
                ElementsAre("id", "OrderCompleteOverrideRule", "TimerExpiredOverrideRule", "timerPresenter",
                            "timezoneThresholds"));
    EXPECT_THAT(FormatterOf<AddCoinsEffectRef>().fieldnameToInt().Keys(),
                ElementsAre("id", "amount", "executionWorldPhase", "flags", "mechanic", "tag", "tags", "vfxName"));
}

TEST_F(ContentFile, FieldsAreReadAndComparedByIndex) {
    struct NoRecords : Qev::Reference::IStringDeserializationContext {
        const EntityRef* GetEntity(const EntityRefId&) override { return nullptr; }
    } context;
    const IClassFormatter& formatter = FormatterOf<WareRef>();
    // An index counts along the wire order with the id at 0, so it is looked up by name here
    // rather than written down.
    const int32_t tier = formatter.fieldnameToInt().At("tier");
    WareRef first;
    WareRef second;
    formatter.DeserializeFieldFromString(second, tier, "3", context);
    formatter.DeserializeFieldFromString(second, tier + 1, "4", context);
    EXPECT_EQ(second.tier, 3);
    EXPECT_EQ(formatter.SerializeFieldToString(second, tier), "3");
    // An index that names no field gives a null text instead of an exception.
    EXPECT_TRUE(formatter.SerializeFieldToString(second, -1).isNull());
    EXPECT_TRUE(formatter.AreFieldsEqual(first, second, tier - 1));
    // At this index even a record compared with itself counts as unequal, and the text set there
    // above had no effect on the tier. A caller must not take the answer false as proof that two
    // values differ.
    EXPECT_FALSE(formatter.AreFieldsEqual(first, first, tier + 1));
    EXPECT_FALSE(formatter.AreEqual(first, second));
    EXPECT_THROW(formatter.SerializeFieldToString(UnitRef(), tier), Base::InvalidCastException);
}

// The class is checked before the first byte moves, so a refused call leaves both the output and
// the reading position as they were. The context answers with nothing, since no reference or text
// should be asked for.
TEST_F(ContentFile, ARecordOfAnotherClassIsRefusedBeforeAByteIsWrittenOrRead) {
    struct Nothing : Qev::Reference::ISerializationContext, Qev::Reference::IDeserializationContext {
        int32_t GetObjectId(const EntityRef*) override { return -1; }
        int32_t GetStringId(const std::string*) override { return 0; }
        Value GetObjectById(int32_t) override { return {}; }
        std::optional<std::string_view> GetStringById(int32_t) override { return std::nullopt; }
    } context;
    const IClassFormatter& formatter = FormatterOf<WareRef>();
    UnitRef unit;
    // The one byte stands for output written earlier, which must still be there, and alone, after
    // the refusal.
    Bytes bytes = {7};
    EXPECT_THROW(formatter.Serialize(unit, bytes, context), Base::InvalidCastException);
    EXPECT_EQ(bytes, Bytes{7});
    const Bytes stored(64);
    Qev::Reference::ByteReader input(stored);
    EXPECT_THROW(formatter.Deserialize(unit, input, context), Base::InvalidCastException);
    EXPECT_EQ(input.remaining(), 64u);
}

TEST_F(ContentFile, HooksFillOnlyTheCollectionsThatReadersExpect) {
    const Bytes bytes = Write(Database(OneOfEachClass(), ""));
    // Without the hooks, null collections stay null and the file comes back byte for byte. With
    // them, as below, some are filled, so a file meant to be rewritten unchanged is read with
    // false.
    EXPECT_EQ(Write(*Database::CreateFromBytes(bytes, false)), bytes);

    const auto content = Database::CreateFromBytes(bytes, true);
    Base::Set<std::string> filled;
    for (const EntityRef* record : content->GetEntities()) {
        // Each collection was null in the file, so whatever is no longer marked null was filled by
        // a hook. The name uses the class that declares the field, which folds an inherited field
        // into one entry of the set however many subclasses have it.
        for (const Base::Member* field : Base::RuntimeTypeOf(*record).Members()) {
            const Value stored = Value::At(field->type(), field->Address(Value::Borrow(*record)));
            if (field->type().isContainer() && !stored.Get<Qev::Reference::NullMark>().isMarkedNull())
                filled.Add(field->declaringType().name() + "." + field->name());
        }
    }
    EXPECT_THAT(
        filled,
        testing::UnorderedElementsAreArray(Base::Split(
            "EntityWithStatsRef.statsTag CustomerUpgradeRef.upgradePrice MissionRef.startPrice MissionRef.rewards "
            "MissionRef.concreteWareRefs MissionRef.concreteWareSlotIds MissionRef.initialWareCategories "
            "MissionRef.initialWareTierWeights MissionRef.conditions MissionRegionRef.newWares "
            "GameConfigRef.afkRewards "
            "GameplayConfigRef.inaccessibleForHarmfulCategories GameplayConfigRef.timerColorVersions "
            "InitialRef.energyCvaReward EffectRef.tags SetEffectRef.effectRefs MergeSlotTriggerRef.fromUnitFilters "
            "MergeSlotTriggerRef.toUnitFilters MergeSlotTriggerRef.resultUnitFilters CurrencyRef.exchangePrice "
            "ChestDropRef.fixedReward ChestRef.openPrice DailyQuestRef.rewards GameplayTutorialStepRef.rewards "
            "GameplayTutorialStepRef.hiddenRewards",
            " ")));

    const auto& produce = content->Get<ProduceWareFromSpawnerEffectRef>("ProduceWareFromSpawnerEffectRef");
    EXPECT_EQ(produce.startSpawnSequencePosition, 1);
    EXPECT_EQ(produce.spawnSequenceLengthExpression, "1");
}

TEST_F(ContentFile, CyclesAndSubclassesEndAtTheFinalObjects) {
    // The region and the dialog are each named inside their own definition, so a reference has to
    // be resolved to the final object and not to a copy or an unfinished one. The checks below
    // therefore compare addresses.
    const auto content = LoadContent(R"(
        a_region: !MissionRegionRef {missions: [{regionRef: a_region}]}
        talk: !DialogRef {stepRefs: [{parent: talk}], conditions: [!DialogConditionDialogsFinishedRef {dialogs: [talk]}], rewards: null}
        leaf: !BehaviourTreeUntilSuccessedNodeRef {isSavable: true, order: 2, parrentRef: !BehaviourTreeSequenceNodeRef {id: root, treeId: Meta}})");
    const auto& region = content->Get<MissionRegionRef>("a_region");
    EXPECT_EQ(region.missions[0]->regionRef, &region);
    // Lists check their bounds on access, and a list that is null in the source can still be held
    // by the record: it throws only once its content is required.
    EXPECT_THROW(region.missions[1], Base::IndexOutOfRangeException);

    const auto& talk = content->Get<DialogRef>("talk");
    EXPECT_EQ(talk.stepRefs[0]->parent, &talk);
    EXPECT_EQ(talk.conditions[0]->As<DialogConditionDialogsFinishedRef>()->dialogs[0], &talk);
    EXPECT_THROW(talk.rewards.Required(), Base::NullReferenceException);

    // Reads the node through the interface that knows no records. The walk up the parents has to
    // end in null at the root, which has none.
    const Qev::BehaviourTree::Portable::IConfigNodeSavable& leaf =
        content->Get<BehaviourTreeUntilSuccessedNodeRef>("leaf");
    EXPECT_TRUE(leaf.isSavable());
    EXPECT_EQ(leaf.order(), 2);
    EXPECT_EQ(leaf.parrentNode()->nodeId(), "root");
    EXPECT_EQ(leaf.parrentNode()->treeId(), "Meta");
    EXPECT_EQ(leaf.parrentNode()->parrentNode(), nullptr);
}

TEST_F(ContentFile, DamagedFilesAreRefused) {
    const auto load = [](const Bytes& bytes) { return Database::CreateFromBytes(bytes, true); };
    const int64_t stamp = GeneratedCodeVersion::version();
    // The stamp comes before everything else in the file, so a stamp that is off by one is
    // reported as a version mismatch, whatever follows it.
    EXPECT_THAT([&] { load(Patched(smallest, 0, stamp - 1)); },
                testing::ThrowsMessage<Base::Exception>(Base::Format(
                    "Binary serialied data version mismatch received {0}, expected {1}", stamp - 1, stamp)));

    const Bytes valid = Write(*LoadContent("a: !WareRef {tags: [x, y], category: {wares: [a]}}"));
    // Cuts the file at each possible length, from nothing up to one byte short. The record has
    // texts, a list and a cycle, so the cuts fall into many kinds of value.
    for (size_t size = 0; size < valid.size(); ++size)
        EXPECT_THROW(load({valid.data(), valid.data() + size}), Base::Exception) << size;

    // The counts, sizes, offsets and indexes of the smallest file.
    for (const size_t offset : {8, 12, 16, 20, 28, 32, 36, 40, 44}) {
        // A negative number, the first type index past the end of the table, and the largest
        // number, which would overflow if it were added to an offset. Offset 24 is left out of the
        // list because the reader ignores the stored length there.
        for (const int32_t number : {-2, Base::Count(StaticCaches::classFormattersByTypeId()), INT32_MAX})
            EXPECT_THROW(load(Patched(smallest, offset, number)), Base::Exception) << offset;
    }
    // An abstract class has a valid index but no formatter, so checking the range alone would not
    // catch it.
    for (const Type* recordClass : StaticCaches::layout().classes()) {
        if (ContentLayout::IsAbstract(*recordClass))
            EXPECT_THROW(load(Patched(smallest, 20, TypeIndexOf(*recordClass))), Base::InvalidDataException);
    }

    // Two records: the object table is at 12, the first record at 24 and its first field after the id at 36.
    const Testing::UncheckedContent unchecked;
    // The two classes are chosen so that one record can be put where the other does not fit. The
    // unpatched file must load, or the refusals below would prove nothing.
    const Bytes pair = Write(*LoadContent("a: !CustomerAbilityRef\nb: !BaseSearchFilter"));
    EXPECT_NO_THROW(load(pair));
    // The second entry of the object table now points to offset 0, so the first record is read
    // twice and its id comes up twice.
    EXPECT_THROW(load(Patched(pair, 16, 0)), Base::ArgumentException) << "a repeated id";
    // The number at 37 is the index of a record: 1 is the search filter, which exists but has the
    // wrong class, and 2 is one past the last of the two records.
    EXPECT_THROW(load(Patched(pair, 37, 1)), Base::InvalidCastException) << "a filter where an effect belongs";
    EXPECT_THROW(load(Patched(pair, 37, 2)), Base::IndexOutOfRangeException);
}

TEST_F(ContentFile, AnAmountBelowZeroIsRefusedWithItsRecordAndField) {
    // The cases cover maps of prices, single whole numbers and a fraction. The last one has its
    // bad price in a record nested in another, so the expected text leaves out the id: the record
    // at fault is the nested one, not the lantern.
    const struct {
        std::string_view yaml;
        std::string_view message;
    } cases[] = {
        {"d: !DecorUpgradeRef {price: {coins: -500}}", "The record 'd' has 'coins': -500 in its field price"},
        {"q: !DailyQuestMetaRef {rewards: {coins: 5, gems: -1}}", "The record 'q' has 'gems': -1 in its field rewards"},
        {"m: !MissionRef {startPrice: {coins: -5}}", "The record 'm' has 'coins': -5 in its field startPrice"},
        {"c: !ChestDropRef {currencyMin2: 0, currencyMax2: -3}", "The record 'c' has -3 in its field currencyMax2"},
        {"p: !IapRef {defaultPrice: -0.99}", "The record 'p' has -0.99 in its field defaultPrice"},
        {"lantern: !DecorRef {info: {upgrades: [{level: 0}, {level: 1, price: {coins: -500}}]}}",
         "has 'coins': -500 in its field price"},
    };
    // Appended to each case so that the keys coins and gems name real records. It starts with a
    // line break because the cases do not end with one.
    const std::string currencies = "\ncoins: !CurrencyRef\ngems: !CurrencyRef";
    // The reader's own refusal, for a file that the compiler did not check.
    const Testing::UncheckedContent unchecked;
    for (const auto& [yaml, message] : cases) {
        EXPECT_THAT([&] { LoadContent(std::string(yaml) + currencies); },
                    testing::ThrowsMessage<Base::InvalidDataException>(testing::HasSubstr(message)))
            << yaml;
    }
    // The rewards of tutorial steps and dialogs are changes, which may take from the player.
    EXPECT_NO_THROW(
        LoadContent("d: !DecorUpgradeRef {price: {coins: 0}}\nc: !ChestDropRef {currencyMin1: 0}\n"
                    "s: !BasicsGameplayTutorialStepRef {rewards: {coins: -1}, hiddenRewards: {gems: -1}}\n"
                    "t: !DialogRef {rewards: {coins: -1}}" +
                    currencies));
}

TEST_F(ContentFile, ASmallFileCannotUnfoldIntoAHugeDatabase) {
    Records records;
    auto& unit = static_cast<UnitRef&>(*records.emplace_back(std::make_unique<UnitRef>()));
    // Each tag is stored as an index into the texts, so the file holds the long text once: 20,000
    // bytes for it and about 8,000 for the list. Unfolded, it would be 2,000 * 20,000 = 40 million
    // characters, far out of proportion to the file.
    unit.tags.assign(2'000, std::string(20'000, 'x'));
    const Bytes bytes = Write(Database(std::move(records), ""));
    ASSERT_LT(bytes.size(), 30'000u);
    EXPECT_THROW(Database::CreateFromBytes(bytes, true), Base::InvalidDataException);
}

TEST_F(ContentFile, ALargeFileCannotUnfoldPastAFixedBound) {
    // The smallest file's one record listed again and again, after a data section padded with a MiB of nothing, which
    // alone would allow for a database of more than a hundred MiB.
    constexpr int32_t listings = 300'000, padding = 1 << 20;
    // Rebuilds the file piece by piece, starting with the eight bytes of the stamp. The pieces
    // keep the order of the small file, with the count, the object table and the data length
    // written anew.
    Bytes bytes(smallest.begin(), smallest.begin() + 8);
    AppendNumber(bytes, listings);
    // Each entry points to offset 0, so the one record of 12 bytes would be read 300,000 times at
    // a cost of four bytes a time.
    for (int32_t listing = 0; listing < listings; ++listing) AppendNumber<int32_t>(bytes, 0);
    AppendNumber<int32_t>(bytes, 12 + padding);
    // Bytes 20 to 32 are the record itself. The zeros after it belong to the data section, whose
    // length above counts them, but no entry of the table points to them.
    bytes.insert(bytes.end(), smallest.begin() + 20, smallest.begin() + 32);
    bytes.resize(bytes.size() + padding);
    // The text table and the text follow unchanged, as their offsets count from the start of the
    // text data. The records would also share one id, which is a refusal of its own, so the test
    // asks for the exact message about size.
    bytes.insert(bytes.end(), smallest.begin() + 32, smallest.end());
    EXPECT_THAT([&] { Database::CreateFromBytes(bytes, true); },
                testing::ThrowsMessage<Base::InvalidDataException>("The content file unfolds to an implausible size."));
}

TEST_F(ContentFile, TheWriterWritesEachTextOnceAndNoneForNull) {
    UnitRef first;
    UnitRef second;
    first.id = "a";
    second.id = "b";
    first.iconPath = "t";
    second.tags = {"t", ""};
    const auto file =
        Qev::Reference::ReferenceSerializer::SerializeToSerializedData(std::vector<const EntityRef*>{&first, &second});
    // The id comes first, then iconPath; the second record adds its id and the empty text, and shares "t".
    EXPECT_THAT(file.stringTable, ElementsAre(0, 5, 10, 15));
    // Each text is its length in four bytes and then its characters, so "a", "t" and "b" take 5
    // bytes each and the empty text takes 4, which gives the offsets 0, 5, 10 and 15. The fields
    // that are null add nothing.
    EXPECT_EQ(Base::ToHex(file.stringData), "01000000610100000074010000006200000000");
}

// A file tells a null text from an empty one, in a list and in a map as in a field of its own.
TEST_F(ContentFile, ANullTextInAListOrAMapComesBackNullAndTheFileByteForByte) {
    // The compiler refuses a weight without a formula; a file that it did not make may hold one all the same.
    const Testing::UncheckedContent unchecked;
    const auto written = LoadContent(R"(
        bun: !WareRef {tags: [a, null, "", b]}
        oven: !WareSpawnerRef {tierWeights: {1: null, 2: "", 3: "5"}, categoryWeights: {bread: null}}
        bread: !WareCategoryRef {})");
    const Bytes bytes = Write(*written);
    const auto read = Database::CreateFromBytes(bytes, true);
    // Quotes go around real texts only, so an empty one prints as '' and cannot be mistaken for
    // null.
    const auto nulls = [](const auto& texts) {
        std::string marks;
        for (const auto& text : texts) marks += text.isNull() ? "null " : "'" + text + "' ";
        return marks;
    };
    const auto& bun = read->Get<WareRef>("bun");
    EXPECT_EQ(nulls(bun.tags), "'a' null '' 'b' ");
    const auto& oven = read->Get<WareSpawnerRef>("oven");
    EXPECT_EQ(nulls(oven.tierWeights.Values()), "null '' '5' ");
    EXPECT_EQ(nulls(oven.categoryWeights.Values()), "null ");
    // The file was read with the hooks on, yet the bytes are the same, so a null inside a
    // collection must pass through both the hooks and the writer untouched.
    EXPECT_EQ(Write(*read), bytes);

    const IClassFormatter& formatter = FormatterOf<WareRef>();
    const int32_t tags = formatter.fieldnameToInt().At("tags");
    WareRef empty;
    empty.tags = {"a", "", "", "b"};
    // The lists differ only at the second place, null against empty. Comparing must keep them
    // apart just as the file does.
    EXPECT_FALSE(formatter.AreFieldsEqual(bun, empty, tags));
    EXPECT_TRUE(formatter.AreFieldsEqual(bun, written->Get<WareRef>("bun"), tags));

    // A plain string cannot be null, so no list or map of a record holds one.
    for (const IClassFormatter* each : StaticCaches::classFormattersByType().Values()) {
        for (const Base::Member* field : each->recordClass().Members()) {
            if (field->type().isContainer())
                EXPECT_NE(&field->type().elementType(), &Base::TypeOf<std::string>())
                    << each->recordClass().name() << "." << field->name();
        }
    }
}

TEST_F(ContentFile, TheWriterFollowsReferencesAndLeavesTheStreamAloneOnFailure) {
    WareRef bun;
    WareCategoryRef bread;
    bun.id = "bun";
    bread.id = "bread";
    bun.category = &bread;
    std::stringstream file;
    // Only the bun is handed over; the category is found through the bun's field and written after
    // it. GetEntities keeps that order of the file, whereas an order by id would put "bread"
    // first.
    Qev::Reference::ReferenceSerializer::Serialize(std::vector<const EntityRef*>{&bun}, file);
    EXPECT_THAT(Ids(Database::CreateFromStream(file, false)->GetEntities()), ElementsAre("bun", "bread"));

    // Derives from a known class but was never described, so it has no formatter. The writer must
    // not fall back on the base class, which would store the record as something it is not.
    struct Stranger : WareCategoryRef {
    } stranger;
    bun.category = &stranger;
    std::ostringstream untouched;
    EXPECT_THROW(Qev::Reference::ReferenceSerializer::Serialize(std::vector<const EntityRef*>{&bun}, untouched),
                 Base::KeyNotFoundException);
    // The refusal comes from deep within the records, so the writer has to finish its work in
    // memory before the first byte reaches the stream.
    EXPECT_EQ(untouched.view(), "");
}

TEST_F(ContentFile, APackedFileLoadsWithTheSameId) {
    std::stringstream plain;
    // The long path makes the file larger than the 65,536 bytes of one block, so the packed form
    // has at least two. The id is a digest of the unpacked bytes, which is why packing does not
    // change it.
    LoadContent("a: !UnitRef {iconPath: " + std::string(70'000, 'x') + "}")->Serialize(plain);
    std::stringstream packed;
    Qev::LZ4::LZ4Encoder::Compress(plain, packed);
    EXPECT_EQ(Database::CreateFromBytes(Qev::LZ4::LZ4Decoder::Decode(packed), true)->id(),
              Database::CreateFromBytes(Base::AsBytes(plain.view()), true)->id());
}

TEST_F(ContentFile, RecordsAreListedInUtf16OrderAndFoundByIdAndClass) {
    Records records;
    // U+1F35E is stored in UTF-16 as a pair that starts with D83C, which is below FF5E, so it
    // sorts first. Compared by code point or by UTF-8 bytes the two would change places. The last
    // id is null, not empty.
    for (const EntityRefId& id : std::vector<EntityRefId>{"\uFF5E", "b", "\U0001F35E", "a", "", "B", {}})
        records.emplace_back(id == "a" ? std::make_unique<WareRef>() : std::make_unique<UnitRef>())->id = id;
    const Database content(std::move(records), "");

    // The class WareRef counts as a UnitRef, so "a" is in the list as well. Of the two empty
    // strings in front, the first is the null id and the second the empty one, as the indexes 0
    // and 1 show.
    EXPECT_THAT(Ids(content.GetAll<UnitRef>()), ElementsAre("", "", "B", "a", "b", "\U0001F35E", "\uFF5E"));
    EXPECT_EQ(content.GetEntityRefAtIndex(EntityRefId()), 0);
    EXPECT_EQ(content.GetEntityRefAtIndex(EntityRefId::Null), 1);
    EXPECT_EQ(&content.GetEntityRefAtIndex<WareRef>(3), content.Find<UnitRef>("a"));
    // Find answers null both for a record of another class and for an unknown id. Get throws, with
    // a different exception for each of the two.
    EXPECT_EQ(content.Find<WareRef>("b"), nullptr);
    EXPECT_EQ(content.Find("c"), nullptr);
    EXPECT_THROW(content.Get<WareRef>("b"), Base::InvalidCastException);
    EXPECT_THROW(content.Get<WareRef>("c"), Base::KeyNotFoundException);
}

TEST_F(ContentFile, AllThreadsGetTheSameListOfAnAbstractClass) {
    const Database content(OneOfEachClass(), "");
    std::vector<const void*> lists(8);
    {
        // Leaving the block destroys the threads, which joins them, so the addresses are complete
        // before they are compared. Each thread writes to its own slot and needs no lock for it.
        std::vector<std::jthread> threads;
        for (const void*& list : lists)
            threads.emplace_back([&content, &list] { list = &content.GetAll<DailyQuestRef>(); });
    }
    // The addresses are compared, not the contents: if two threads each built a list of their own,
    // a reference handed out earlier might not be the one that is kept.
    EXPECT_THAT(lists, testing::Each(&content.GetAll<DailyQuestRef>()));
    EXPECT_THAT(Ids(content.GetAll<DailyQuestRef>()),
                ElementsAre("DailyQuestGameplayCompositeRef", "DailyQuestGameplaySimpleRef", "DailyQuestMetaRef"));
}

namespace Probes {

/// One record class in versions that are each a change of layout from the first. All are named ProbeRef.
template <class Amount, int version>
struct Probe : EntityRef {
    // The version number is not used in the body. It only makes types with the same amount type
    // distinct, so that each can have a description of its own.
    Amount amount = 0;
    int32_t more = 0;
    int32_t count = 0;
};
using Plain = Probe<int32_t, 0>;
using Wider = Probe<int32_t, 1>;
using Retyped = Probe<int64_t, 2>;
using Renamed = Probe<int32_t, 3>;
using Abstract = Probe<int32_t, 4>;

// The scopes differ while the class name stays the same, because the layout goes by the short
// name: to it, these are versions of one class.
template <class P>
Base::ClassDescription<P> Described(std::string_view scope) {
    return Base::ClassDescription<P>::Class(scope, "ProbeRef");
}

/// A new kind of mission goal.
struct ScratchGoalRef : MissionConditionCountableRef {
    int32_t tier = 0;
};

// Called by each test that uses the probes, so describing the same class again has to be allowed.
// A description decides what is stored: Plain has the same three members as Wider, but only its
// amount reaches the layout.
void Describe() {
    Described<Plain>("Probes.Plain").Field("amount", &Plain::amount);
    Described<Wider>("Probes.Wider").Field("amount", &Wider::amount).Field("more", &Wider::more);
    Described<Retyped>("Probes.Retyped").Field("amount", &Retyped::amount);
    Described<Renamed>("Probes.Renamed").Field("count", &Renamed::count);
    Described<Abstract>("Probes.Abstract").Field("amount", &Abstract::amount).Facet(Qev::Reference::AbstractRecord());
    DESCRIBE_CLASS("Probes", ScratchGoalRef).FIELDS(tier);
}

}  // namespace Probes

/// The layout of this program, with classes added and taken away.
ContentLayout Changed(std::vector<const Type*> added, const Type* removed = nullptr) {
    // Starts from a copy, so the program's own layout is untouched. With no class to remove, the
    // null matches no entry and nothing is erased. New classes can go at the end because the
    // layout sorts by name itself.
    std::vector<const Type*> classes = StaticCaches::layout().classes();
    std::erase(classes, removed);
    classes.insert(classes.end(), added.begin(), added.end());
    return ContentLayout(classes);
}

TEST_F(ContentFile, TheLayoutTextNamesEachClassAndEachWireFieldWithItsType) {
    // The first layout below is given with the probe ahead of EntityRef, yet the text lists them
    // by name. An abstract class is written with the word alone, without its fields, as no file
    // can hold a record of it.
    Probes::Describe();
    // The stamp of the files that shipped follows from this text: keep its form.
    EXPECT_EQ(ContentLayout({&Base::TypeOf<Probes::Abstract>(), &Base::TypeOf<EntityRef>()}).text(),
              "EntityRef id:id\nProbeRef abstract\n");
    EXPECT_EQ(ContentLayout({&Base::TypeOf<EntityRef>(), &Base::TypeOf<Probes::Wider>()}).text(),
              "EntityRef id:id\nProbeRef id:id amount:int32 more:int32\n");
    // The line breaks at both ends are part of the match, so the class must have exactly these
    // fields in this order and with these types.
    EXPECT_THAT(StaticCaches::layout().text(),
                testing::HasSubstr("\nMissionConditionCreateWaresOfTireRef id:id amount:int32 destTier:int32 "
                                   "gameplayMessage:text icon:text message:text messageFailed:text\n"));
    EXPECT_THAT(StaticCaches::layout().text(), testing::HasSubstr(" category:WareCategoryRef "));
    EXPECT_THAT(StaticCaches::layout().text(), testing::HasSubstr(" tags:List<text> "));
    EXPECT_THAT(
        [] {
            ContentLayout({&Base::TypeOf<Probes::Plain>(), &Base::TypeOf<Probes::Wider>()});
        },
        testing::ThrowsMessage<Base::ArgumentException>("Two record classes are named ProbeRef."));
}

// Covers a class added, a field more, a field of another type, a field renamed, a class turned
// abstract, a new subclass and a class removed. If two of them shared a stamp, a file of one
// layout would be read with the other.
TEST_F(ContentFile, EveryChangeOfTheLayoutChangesTheStamp) {
    Probes::Describe();
    const std::vector<ContentLayout> layouts = {
        Changed({}),
        Changed({&Base::TypeOf<Probes::Plain>()}),
        Changed({&Base::TypeOf<Probes::Wider>()}),
        Changed({&Base::TypeOf<Probes::Retyped>()}),
        Changed({&Base::TypeOf<Probes::Renamed>()}),
        Changed({&Base::TypeOf<Probes::Abstract>()}),
        Changed({&Base::TypeOf<Probes::ScratchGoalRef>()}),
        Changed({}, &Base::TypeOf<MissionConditionTimerRef>()),
    };
    EXPECT_EQ(layouts[0].digest(), StaticCaches::layout().digest()) << "the same classes give the same layout";
    std::set<int64_t> stamps;
    for (const ContentLayout& layout : layouts) {
        // With no shipped layouts to look in, the stamp is worked out from the digest. The set
        // drops repeats, so eight layouts have to leave eight stamps.
        const int64_t stamp = layout.Stamp({});
        EXPECT_GE(stamp, int64_t(1) << 62) << "above every stamp that shipped";
        stamps.insert(stamp);
    }
    EXPECT_EQ(stamps.size(), layouts.size());

    // A layout whose digest is in the table keeps the stamp it shipped with, here 994306579. One
    // that is missing from the table gets the same computed stamp as with an empty table.
    const Qev::Reference::ShippedLayout shipped[] = {{layouts[1].digest(), 994306579}};
    EXPECT_EQ(layouts[1].Stamp(shipped), 994306579);
    EXPECT_EQ(layouts[2].Stamp(shipped), layouts[2].Stamp({}));
}

/// Puts the program's layout back when it goes.
class ScopedLayout {
public:
    explicit ScopedLayout(ContentLayout layout) {
        // The stamp is taken before the layout is moved away. Layout and version have to change
        // together: files are stamped with the one and laid out by the other.
        const int64_t stamp = layout.Stamp({});
        StaticCaches::SetLayout(std::move(layout));
        GeneratedCodeVersion::SetVersion(stamp);
    }
    // Runs even when a check throws, so tests that follow in the same process find the layout they
    // expect.
    ~ScopedLayout() {
        StaticCaches::SetLayout(_layout);
        GeneratedCodeVersion::SetVersion(_stamp);
    }

private:
    // These initializers run before the body of the constructor, so they still see the old layout
    // and the old version. Setting either one in the constructor's own initializer list would have
    // to keep that order.
    ContentLayout _layout = StaticCaches::layout();
    int64_t _stamp = GeneratedCodeVersion::version();
};

TEST_F(ContentFile, AFileOfTheLayoutBeforeANewClassIsRefusedAndTheNewClassTravels) {
    Probes::Describe();
    // Written before the change, so it carries the old stamp. The scoped object comes after it and
    // lasts to the end of the test, which makes the reads and writes below use the new layout.
    const Bytes before = Write(*LoadContent("bun: !WareRef {tier: 2}"));
    const int64_t oldStamp = GeneratedCodeVersion::version();
    const ScopedLayout changed(Changed({&Base::TypeOf<Probes::ScratchGoalRef>()}));

    EXPECT_THAT([&] { Database::CreateFromBytes(before, true); },
                testing::ThrowsMessage<Base::Exception>(
                    Base::Format("Binary serialied data version mismatch received {0}, expected {1}", oldStamp,
                                 GeneratedCodeVersion::version())));
    Records records;
    auto& goal =
        static_cast<Probes::ScratchGoalRef&>(*records.emplace_back(std::make_unique<Probes::ScratchGoalRef>()));
    goal.id = "goal";
    // This field is inherited and the tier is the class's own. Both must travel, and the record
    // must also be found when it is asked for by its base class.
    goal.amount = 3;
    goal.tier = 5;
    const auto read = Database::CreateFromBytes(Write(Database(std::move(records), "")), true);
    EXPECT_EQ(read->Get<Probes::ScratchGoalRef>("goal").tier, 5);
    EXPECT_EQ(read->Get<MissionConditionCountableRef>("goal").amount, 3);
}

TEST_F(ContentFile, AStoredFileLoadsWhileItsLayoutStandsAndIsRefusedOnceItChanged) {
    // One plain record with the id "x", as files were written when this layout shipped.
    const Bytes stored = {0x13, 0xEA, 0x43, 0x3B, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 106, 0, 0, 0,  12,
                          0,    0,    0,    0,    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0,  0, 0, 1, 0,   0, 0, 'x'};
    // The test holds before and after a change of the records: as long as the stamp is the shipped
    // one the file must load, and afterwards it must be refused with both numbers named. The first
    // four stored bytes, lowest first, are 0x3B43EA13 = 994306579.
    const int64_t stamp = GeneratedCodeVersion::version();
    if (stamp == 994306579) {
        EXPECT_EQ(Database::CreateFromBytes(stored, true)->id(), "5afaeb06e5578e0ef066d3577f97ad9b");
        // Also ties the file made by the fixture to these fixed bytes, so a slip in the way it is
        // put together would show here.
        EXPECT_EQ(stored, smallest);
    } else {
        EXPECT_THAT([&] { Database::CreateFromBytes(stored, true); },
                    testing::ThrowsMessage<Base::Exception>(Base::Format(
                        "Binary serialied data version mismatch received 994306579, expected {0}", stamp)));
    }
}

// The files that shipped carry the decor lesson's messages in five fields after the id, and this program reads them and
// writes them back byte for byte: a field more or less in the record would refuse every one of them.
TEST_F(ContentFile, AStoredFileWithTheDecorLessonsMessagesReadsBackAsItWasWritten) {
    // The id is followed by the fields in their wire order, by the bytes of their names:
    // openDialog, openScreen, pressBack, pressUpgrade, selectItem. Text n therefore belongs to
    // field n.
    const std::vector<std::string> texts = {"m", "OpenDecor", "OpenHome", "LeaveDecor", "UpgradeDecor", "SelectDecor"};
    Bytes stored;
    AppendNumber<int64_t>(stored, 994306579);
    // The record's type and length take 8 bytes, and the id and the five fields take four each as
    // indexes into the texts, 8 + 4 * 6 = 32. The number appears twice below, as the length of the
    // data section and of its only record.
    const int32_t length = 8 + 4 * Base::Count(texts);
    // One record of type 252, its id and then each field a text of its own.
    for (const int32_t number : {1, 0, length, 252, length, 0, 1, 2, 3, 4, 5}) AppendNumber(stored, number);
    AppendNumber(stored, Base::Count(texts));
    // Each offset grows by the four bytes of the length and by the text: 0 for "m", 5 for
    // "OpenDecor", 18 for "OpenHome", and so on to the end at 75, which is written after the last
    // one.
    int32_t offset = 0;
    for (const std::string& text : texts) {
        AppendNumber(stored, offset);
        offset += 4 + Base::Count(text);
    }
    AppendNumber(stored, offset);
    for (const std::string& text : texts) {
        AppendNumber(stored, Base::Count(text));
        stored.insert(stored.end(), text.begin(), text.end());
    }

    const auto read = Database::CreateFromBytes(stored, true);
    const auto& messages = read->Get<UpgradeDecorTutorialRef>("m");
    EXPECT_EQ(messages.openDialogMessagePrefab, "OpenDecor");
    EXPECT_EQ(messages.openScreenMessagePrefab, "OpenHome");
    EXPECT_EQ(messages.pressBackButtonMessagePrefab, "LeaveDecor");
    EXPECT_EQ(messages.pressUpgradeMessagePrefab, "UpgradeDecor");
    EXPECT_EQ(messages.selectItemMessagePrefab, "SelectDecor");
    EXPECT_EQ(Write(*read), stored);
}

// Parses through the formatter of the enum and gives the plain number. The context knows no
// records, since an enum refers to none.
template <class E>
int ParsedAs(const Qev::Reference::Text& text) {
    struct NoRecords : Qev::Reference::IStringDeserializationContext {
        const EntityRef* GetEntity(const EntityRefId&) override { return nullptr; }
    } context;
    // A start value that none of the texts below stands for: a formatter that left the target
    // alone would show up as -7, not as a believable 0.
    E parsed = E(-7);
    StaticCaches::GetFormatter<E>().DeserializeFromString(text, &parsed, context);
    return int(parsed);
}

/// The text of a schema enum's value, and the value that text reads back as.
template <class E>
std::pair<std::string, int> PrintedAndParsed(int value) {
    const E stored = E(value);
    const Qev::Reference::Text text = StaticCaches::GetFormatter<E>().SerializeToString(&stored);
    return {text, ParsedAs<E>(text)};
}

TEST_F(ContentFile, SchemaEnumsPrintAsSetsOnlyWhereTheyAreMarkedAsFlags) {
    using Forms = std::pair<std::string, int>;
    EXPECT_EQ(PrintedAndParsed<EffectFlags>(0), Forms("None", 0));
    EXPECT_EQ(PrintedAndParsed<EffectFlags>(1), Forms("1", 1)) << "a bit that no member has";
    EXPECT_EQ(PrintedAndParsed<EffectFlags>(18), Forms("IgnoresImmunity, ReplaceSame", 18));
    // Here no member stands for zero, so the number itself is printed, where EffectFlags has the
    // name None for it.
    EXPECT_EQ(PrintedAndParsed<EffectRelationshipFilter>(0), Forms("0", 0));
    EXPECT_EQ(PrintedAndParsed<EffectRelationshipFilter>(9), Forms("AllExcludeSelf", 9));
    EXPECT_EQ(PrintedAndParsed<EffectRelationshipFilter>(11), Forms("All, AllyExcludeSelf", 11));
    // The sets 6 and 66 share the bit 2, which is Immaterial; the other name in each text covers
    // the 4 and the 64.
    EXPECT_EQ(PrintedAndParsed<UnitBehaviourFlags>(6), Forms("Immaterial, TimeFreeze", 6));
    EXPECT_EQ(PrintedAndParsed<UnitBehaviourFlags>(66), Forms("Immaterial, Generous", 66));
    EXPECT_EQ(PrintedAndParsed<EffectMechanics>(3), Forms("3", 3));
    EXPECT_EQ(PrintedAndParsed<EffectMechanic>(5), Forms("5", 5));
    EXPECT_EQ(PrintedAndParsed<WorldPhase>(1), Forms("Active", 1));
    EXPECT_EQ(PrintedAndParsed<WorldPhase>(5), Forms("5", 5)) << "a set of phases, yet not marked as one";
    EXPECT_EQ(PrintedAndParsed<WorldPhase>(13), Forms("13", 13));
    EXPECT_EQ(PrintedAndParsed<AggregateConditionMode>(2), Forms("NOTALL", 2));

    // Reading is more lenient than printing: a list of names is joined even for an enum that is
    // not marked as flags. Active is 1, CompletionAwait adds 4 and Completion adds 8, although the
    // result 5 would print as a number.
    EXPECT_EQ(ParsedAs<WorldPhase>("Active, CompletionAwait"), 5);
    EXPECT_EQ(ParsedAs<WorldPhase>("Active, Completion"), 9);
    // A null text and an empty one both read as zero and are not refused, unlike an unknown name.
    // Names must match in case, as the last check shows.
    EXPECT_EQ(ParsedAs<WorldPhase>(Qev::Reference::Text()), 0);
    EXPECT_EQ(ParsedAs<EffectRelationshipFilter>(""), 0);
    EXPECT_EQ(ParsedAs<DialogTypes>("Meta"), 1);
    EXPECT_THROW(ParsedAs<DialogTypes>("meta"), Base::ArgumentException);
}

TEST_F(ContentFile, ASchemaEnumTravelsAsItsLowSixteenBits) {
    struct Nothing : Qev::Reference::ISerializationContext, Qev::Reference::IDeserializationContext {
        int32_t GetObjectId(const EntityRef*) override { return -1; }
        int32_t GetStringId(const std::string*) override { return -1; }
        Value GetObjectById(int32_t) override { return {}; }
        std::optional<std::string_view> GetStringById(int32_t) override { return std::nullopt; }
    } context;
    const auto& formatter = StaticCaches::GetFormatter<EffectMechanic>();
    // Chosen because it does not fit a signed number of 16 bits. The two bytes hold its bits, but
    // they are read back with a sign: 40,000 - 65,536 = -25,536. Values from -32,768 to 32,767
    // come back unchanged.
    const auto stored = EffectMechanic(40'000);
    Bytes bytes;
    formatter.Serialize(bytes, &stored, context);
    ASSERT_EQ(bytes.size(), 2u);
    auto read = EffectMechanic(0);
    Qev::Reference::ByteReader input(bytes);
    formatter.Deserialize(input, &read, context);
    EXPECT_EQ(int(read), -25'536);
}

}  // namespace
