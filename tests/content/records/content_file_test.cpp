#include "content/database/format/content_file.h"

#include <gmock/gmock.h>

#include <sstream>
#include <thread>

#include "base/encoding.h"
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

Bytes Patched(Bytes bytes, size_t offset, int32_t number) {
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
    explicit Filler(const Records& records) : _records(records) {}

    void Fill(const Type& type, void* object) {
        const int number = ++_counter;
        if (type.isContainer()) {
            type.Add(object, [&](void* key, void* element) {
                if (key) Fill(type.keyType(), key);
                Fill(type.elementType(), element);
            });
        } else if (type.kind() == TypeKind::Pointer) {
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

class ContentFile : public testing::Test {
protected:
    ContentFile() {
        RegisterContentRecordsTypes();
        Qev::Reference::ReferenceInitializer::Init();
    }

    template <class T>
    static const IClassFormatter& FormatterOf() {
        return *StaticCaches::classFormattersByType().At(&Base::TypeOf<T>());
    }

    /// A record of each concrete class, named after it, with every collection null.
    static Records OneOfEachClass() {
        Records records;
        for (const IClassFormatter* formatter : StaticCaches::classFormattersByType().Values())
            records.emplace_back(formatter->CreateInstance())->id = formatter->recordClass().name();
        return records;
    }

    static Records OneFilledOfEachClass() {
        Records records = OneOfEachClass();
        Filler filler(records);
        for (const auto& record : records) {
            for (const Base::Member* field : Base::RuntimeTypeOf(*record).Members())
                filler.Fill(field->type(), field->Address(Value::Borrow(*record)));
        }
        return records;
    }

    /// One plain record with the id "x".
    const Bytes smallest = {0x13, 0xEA, 0x43, 0x3B, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 106, 0, 0, 0,  12,
                            0,    0,    0,    0,    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0,  0, 0, 1, 0,   0, 0, 'x'};
};

TEST_F(ContentFile, TheSmallestFileHasItsKnownDigestAndRewritesIdentically) {
    Bytes withTail = smallest;
    withTail.push_back(9);
    const auto content = Database::CreateFromBytes(withTail, true);
    EXPECT_EQ(content->id(), "5afaeb06e5578e0ef066d3577f97ad9b");
    EXPECT_EQ(content->Get("x").className(), "EntityRef");
    EXPECT_EQ(Write(*content), smallest);
    EXPECT_EQ(Database::CreateFromBytes(Patched(smallest, 24, 999), true)->Count(), 1)
        << "the stored length is ignored";
    EXPECT_EQ(Write(Database({}, "")).size(), 24u);
}

TEST_F(ContentFile, EveryClassSurvivesWithEveryField) {
    const Database written(OneFilledOfEachClass(), "");
    const Bytes bytes = Write(written);
    const auto read = Database::CreateFromBytes(bytes, false);
    ASSERT_EQ(read->Count(), 273);
    for (const EntityRef* record : written.GetEntities()) {
        const EntityRef& copy = read->Get(record->id);
        ASSERT_EQ(copy.className(), record->className());
        const IClassFormatter& formatter = *StaticCaches::classFormattersByType().At(&Base::RuntimeTypeOf(copy));
        for (const auto& [field, index] : formatter.fieldnameToInt())
            EXPECT_EQ(formatter.SerializeFieldToString(copy, index), formatter.SerializeFieldToString(*record, index))
                << field;
    }
    EXPECT_EQ(Write(*read), bytes);
    // If this changes, a class or a field has: files of the old layout need another version stamp to be refused.
    EXPECT_EQ(read->id(), "d105676907e5124a7928fe6812195108");
}

TEST_F(ContentFile, TypeIndexesAndWireOrderFollowTheBytesOfTheNames) {
    EXPECT_EQ(StaticCaches::classFormattersByTypeId().size(), 277u);
    EXPECT_EQ(FormatterOf<ContainsUnitTagsSearchFilter>().typeIndex(), 50);
    EXPECT_EQ(FormatterOf<WinsInRowSegmentationRef>().typeIndex(), 276);
    EXPECT_THAT(FormatterOf<CompositeCustomerRuleRef>().fieldnameToInt().Keys(),
                ElementsAre("id", "OrderCompleteOverrideRule", "TimerExpiredOverrideRule", "timerPresenter",
                            "timezoneThresholds"));
    EXPECT_THAT(FormatterOf<AddCoinsEffectRef>().fieldnameToInt().Keys(),
                ElementsAre("id", "amount", "executionWorldPhase", "flags", "mechanic", "tag", "tags", "vfxName"));
    EXPECT_EQ(FormatterOf<MissionRef>().fieldnameToInt().At("initialWareTiers"), 16);
}

TEST_F(ContentFile, FieldsAreReadAndComparedByIndex) {
    struct NoRecords : Qev::Reference::IStringDeserializationContext {
        const EntityRef* GetEntity(const EntityRefId&) override { return nullptr; }
    } context;
    const IClassFormatter& formatter = FormatterOf<WareRef>();
    const int32_t tier = formatter.fieldnameToInt().At("tier");
    WareRef first;
    WareRef second;
    formatter.DeserializeFieldFromString(second, tier, "3", context);
    formatter.DeserializeFieldFromString(second, tier + 1, "4", context);
    EXPECT_EQ(second.tier, 3);
    EXPECT_EQ(formatter.SerializeFieldToString(second, tier), "3");
    EXPECT_TRUE(formatter.SerializeFieldToString(second, -1).isNull());
    EXPECT_TRUE(formatter.AreFieldsEqual(first, second, tier - 1));
    EXPECT_FALSE(formatter.AreFieldsEqual(first, first, tier + 1));
    EXPECT_FALSE(formatter.AreEqual(first, second));
    EXPECT_THROW(formatter.SerializeFieldToString(UnitRef(), tier), Base::InvalidCastException);
}

TEST_F(ContentFile, ARecordOfAnotherClassIsRefusedBeforeAByteIsWrittenOrRead) {
    struct Nothing : Qev::Reference::ISerializationContext, Qev::Reference::IDeserializationContext {
        int32_t GetObjectId(const EntityRef*) override { return -1; }
        int32_t GetStringId(const std::string*) override { return 0; }
        Value GetObjectById(int32_t) override { return {}; }
        std::optional<std::string_view> GetStringById(int32_t) override { return std::nullopt; }
    } context;
    const IClassFormatter& formatter = FormatterOf<WareRef>();
    UnitRef unit;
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
    EXPECT_EQ(Write(*Database::CreateFromBytes(bytes, false)), bytes);

    const auto content = Database::CreateFromBytes(bytes, true);
    Base::Set<std::string> filled;
    for (const EntityRef* record : content->GetEntities()) {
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
    const auto content = LoadContent(R"(
        a_region: !MissionRegionRef {missions: [{regionRef: a_region}]}
        talk: !DialogRef {stepRefs: [{parent: talk}], conditions: [!DialogConditionDialogsFinishedRef {dialogs: [talk]}], rewards: null}
        leaf: !BehaviourTreeUntilSuccessedNodeRef {isSavable: true, order: 2, parrentRef: !BehaviourTreeSequenceNodeRef {id: root, treeId: Meta}})");
    const auto& region = content->Get<MissionRegionRef>("a_region");
    EXPECT_EQ(region.missions[0]->regionRef, &region);
    EXPECT_THROW(region.missions[1], Base::IndexOutOfRangeException);

    const auto& talk = content->Get<DialogRef>("talk");
    EXPECT_EQ(talk.stepRefs[0]->parent, &talk);
    EXPECT_EQ(talk.conditions[0]->As<DialogConditionDialogsFinishedRef>()->dialogs[0], &talk);
    EXPECT_THROW(talk.rewards.Required(), Base::NullReferenceException);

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
    EXPECT_THAT([&] { load(Patched(smallest, 0, 994306578)); },
                testing::ThrowsMessage<Base::Exception>(
                    "Binary serialied data version mismatch received 994306578, expected 994306579"));

    const Bytes valid = Write(*LoadContent("a: !WareRef {tags: [x, y], category: {wares: [a]}}"));
    for (size_t size = 0; size < valid.size(); ++size)
        EXPECT_THROW(load({valid.data(), valid.data() + size}), Base::Exception) << size;

    // The counts, sizes, offsets and indexes of the smallest file.
    for (const size_t offset : {8, 12, 16, 20, 28, 32, 36, 40, 44}) {
        for (const int32_t number : {-2, 277, INT32_MAX})
            EXPECT_THROW(load(Patched(smallest, offset, number)), Base::Exception) << offset;
    }
    for (const int32_t abstractClass : {71, 72, 73, 205})
        EXPECT_THROW(load(Patched(smallest, 20, abstractClass)), Base::InvalidDataException);

    // Two records: the object table is at 12, the first record at 24 and its first field after the id at 36.
    const Bytes pair = Write(*LoadContent("a: !CustomerAbilityRef\nb: !BaseSearchFilter"));
    EXPECT_NO_THROW(load(pair));
    EXPECT_THROW(load(Patched(pair, 16, 0)), Base::ArgumentException) << "a repeated id";
    EXPECT_THROW(load(Patched(pair, 37, 1)), Base::InvalidCastException) << "a filter where an effect belongs";
    EXPECT_THROW(load(Patched(pair, 37, 2)), Base::IndexOutOfRangeException);
}

TEST_F(ContentFile, ASmallFileCannotUnfoldIntoAHugeDatabase) {
    Records records;
    auto& unit = static_cast<UnitRef&>(*records.emplace_back(std::make_unique<UnitRef>()));
    unit.tags.assign(2'000, std::string(20'000, 'x'));
    const Bytes bytes = Write(Database(std::move(records), ""));
    ASSERT_LT(bytes.size(), 30'000u);
    EXPECT_THROW(Database::CreateFromBytes(bytes, true), Base::InvalidDataException);
}

TEST_F(ContentFile, ALargeFileCannotUnfoldPastAFixedBound) {
    // The smallest file's one record listed again and again, after a data section padded with a MiB of nothing, which
    // alone would allow for a database of more than a hundred MiB.
    constexpr int32_t listings = 300'000, padding = 1 << 20;
    Bytes bytes(smallest.begin(), smallest.begin() + 8);
    AppendNumber(bytes, listings);
    for (int32_t listing = 0; listing < listings; ++listing) AppendNumber<int32_t>(bytes, 0);
    AppendNumber<int32_t>(bytes, 12 + padding);
    bytes.insert(bytes.end(), smallest.begin() + 20, smallest.begin() + 32);
    bytes.resize(bytes.size() + padding);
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
    EXPECT_EQ(Base::ToHex(file.stringData), "01000000610100000074010000006200000000");
}

TEST_F(ContentFile, TheWriterFollowsReferencesAndLeavesTheStreamAloneOnFailure) {
    WareRef bun;
    WareCategoryRef bread;
    bun.id = "bun";
    bread.id = "bread";
    bun.category = &bread;
    std::stringstream file;
    Qev::Reference::ReferenceSerializer::Serialize(std::vector<const EntityRef*>{&bun}, file);
    EXPECT_THAT(Ids(Database::CreateFromStream(file, false)->GetEntities()), ElementsAre("bun", "bread"));

    struct Stranger : WareCategoryRef {
    } stranger;
    bun.category = &stranger;
    std::ostringstream untouched;
    EXPECT_THROW(Qev::Reference::ReferenceSerializer::Serialize(std::vector<const EntityRef*>{&bun}, untouched),
                 Base::KeyNotFoundException);
    EXPECT_EQ(untouched.view(), "");
}

TEST_F(ContentFile, APackedFileLoadsWithTheSameId) {
    std::stringstream plain;
    LoadContent("a: !UnitRef {iconPath: " + std::string(70'000, 'x') + "}")->Serialize(plain);
    std::stringstream packed;
    Qev::LZ4::LZ4Encoder::Compress(plain, packed);
    EXPECT_EQ(Database::CreateFromBytes(Qev::LZ4::LZ4Decoder::Decode(packed), true)->id(),
              Database::CreateFromBytes(Base::AsBytes(plain.view()), true)->id());
}

TEST_F(ContentFile, RecordsAreListedInUtf16OrderAndFoundByIdAndClass) {
    Records records;
    for (const EntityRefId& id : std::vector<EntityRefId>{"\uFF5E", "b", "\U0001F35E", "a", "", "B", {}})
        records.emplace_back(id == "a" ? std::make_unique<WareRef>() : std::make_unique<UnitRef>())->id = id;
    const Database content(std::move(records), "");

    EXPECT_THAT(Ids(content.GetAll<UnitRef>()), ElementsAre("", "", "B", "a", "b", "\U0001F35E", "\uFF5E"));
    EXPECT_EQ(content.GetEntityRefAtIndex(EntityRefId()), 0);
    EXPECT_EQ(content.GetEntityRefAtIndex(EntityRefId::Null), 1);
    EXPECT_EQ(&content.GetEntityRefAtIndex<WareRef>(3), content.Find<UnitRef>("a"));
    EXPECT_EQ(content.Find<WareRef>("b"), nullptr);
    EXPECT_EQ(content.Find("c"), nullptr);
    EXPECT_THROW(content.Get<WareRef>("b"), Base::InvalidCastException);
    EXPECT_THROW(content.Get<WareRef>("c"), Base::KeyNotFoundException);
}

TEST_F(ContentFile, AllThreadsGetTheSameListOfAnAbstractClass) {
    const Database content(OneOfEachClass(), "");
    std::vector<const void*> lists(8);
    {
        std::vector<std::jthread> threads;
        for (const void*& list : lists)
            threads.emplace_back([&content, &list] { list = &content.GetAll<DailyQuestRef>(); });
    }
    EXPECT_THAT(lists, testing::Each(&content.GetAll<DailyQuestRef>()));
    EXPECT_THAT(Ids(content.GetAll<DailyQuestRef>()),
                ElementsAre("DailyQuestGameplayCompositeRef", "DailyQuestGameplaySimpleRef", "DailyQuestMetaRef"));
}

template <class E>
int ParsedAs(const Qev::Reference::Text& text) {
    struct NoRecords : Qev::Reference::IStringDeserializationContext {
        const EntityRef* GetEntity(const EntityRefId&) override { return nullptr; }
    } context;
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
    EXPECT_EQ(PrintedAndParsed<EffectRelationshipFilter>(0), Forms("0", 0));
    EXPECT_EQ(PrintedAndParsed<EffectRelationshipFilter>(9), Forms("AllExcludeSelf", 9));
    EXPECT_EQ(PrintedAndParsed<EffectRelationshipFilter>(11), Forms("All, AllyExcludeSelf", 11));
    EXPECT_EQ(PrintedAndParsed<UnitBehaviourFlags>(6), Forms("Immaterial, TimeFreeze", 6));
    EXPECT_EQ(PrintedAndParsed<UnitBehaviourFlags>(66), Forms("Immaterial, Generous", 66));
    EXPECT_EQ(PrintedAndParsed<EffectMechanics>(3), Forms("3", 3));
    EXPECT_EQ(PrintedAndParsed<EffectMechanic>(5), Forms("5", 5));
    EXPECT_EQ(PrintedAndParsed<WorldPhase>(1), Forms("Active", 1));
    EXPECT_EQ(PrintedAndParsed<WorldPhase>(5), Forms("5", 5)) << "a set of phases, yet not marked as one";
    EXPECT_EQ(PrintedAndParsed<WorldPhase>(13), Forms("13", 13));
    EXPECT_EQ(PrintedAndParsed<AggregateConditionMode>(2), Forms("NOTALL", 2));

    EXPECT_EQ(ParsedAs<WorldPhase>("Active, CompletionAwait"), 5);
    EXPECT_EQ(ParsedAs<WorldPhase>("Active, Completion"), 9);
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
