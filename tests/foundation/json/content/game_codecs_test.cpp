/*
 * Checks a JSON codec built over loaded game content, in which a pointer to a record travels as
 * the record's id. The fixture describes Basket for reflection, loads two records from YAML and
 * makes the codec over them. The tests then decode text into a Basket, and the first also encodes
 * it back.
 */
#include "foundation/json/content/game_codecs.h"

#include <gmock/gmock.h>

#include "base/reflection/describe.h"
#include "content/records/board/wares.h"
#include "support/content/content.h"

namespace Qev::JSON {
namespace {

using namespace Reference;
using Vyx::Portable::Reference::WareRef;

struct Basket {
    const WareRef* favourite = nullptr;
    const WareRef* spare = nullptr;
    EntityRefId none;
    Base::Map<EntityRefId, int64_t> byId;
    Base::Map<const EntityRef*, int32_t> byRecord;
    List<Text> missing;
    List<Text> empty;
    List<Text> notes;
};

class GameCodecs : public testing::Test {
protected:
    void SetUp() override {
        DESCRIBE_CLASS("Samples", Basket).FIELDS(favourite, spare, none, byId, byRecord, missing, empty, notes);
        content = Testing::LoadContent("rye: !WareRef {}\nlamp: !DecorRef {}");
        json = MakeContentCodec(content);
    }

    std::shared_ptr<IReference> content;
    std::shared_ptr<IJSON> json;
};

TEST_F(GameCodecs, RecordsTravelAsIdsAndNullStaysApartFromEmpty) {
    // The encoded text is compared with this string as a whole, so members must come out in the
    // order of the FIELDS list.
    const std::string text =
        R"({"favourite":"rye","spare":null,"none":null,"byId":{"gold":5,"":1},"byRecord":{"lamp":2},)"
        R"("missing":null,"empty":[],"notes":["null",null,""]})";
    const auto basket = json->Decode<Basket>(text);
    EXPECT_EQ(basket.favourite, content->Find("rye"));
    EXPECT_EQ(basket.byId.At("gold"), 5);
    EXPECT_EQ(json->Encode(basket), text);
}

TEST_F(GameCodecs, AnUnknownOrUnfittingRecordFailsTheRead) {
    EXPECT_THROW(json->Decode<Basket>(R"({"favourite":"cake"})"), Base::KeyNotFoundException);
    // The id lamp is found, but it is a DecorRef and the member wants a WareRef.
    EXPECT_THROW(json->Decode<Basket>(R"({"favourite":"lamp"})"), Base::InvalidCastException);
    // This codec is made without content, so even a valid id cannot be resolved.
    EXPECT_THROW(MakeRootCodec()->Decode<Basket>(R"({"favourite":"rye"})"), Base::NotSupportedException);
}

}  // namespace
}  // namespace Qev::JSON
