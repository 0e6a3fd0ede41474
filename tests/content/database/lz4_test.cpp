/*
 * Tests the packed container from both ends. Text made by Sample goes through Pack and Unpack and
 * must come back unchanged, while Block lets a test choose sizes and bodies freely, so that blocks
 * which contradict themselves can be fed to the decoder. The helpers work on whole strings in
 * memory, and one test repeats the round trip through real files.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "base/encoding.h"
#include "base/errors.h"
#include "base/file.h"
#include "content/database/lz4/container.h"

namespace {

using namespace Qev::LZ4;

// Strings the squares together, 0149162536 and so on, and cuts the text to size. A shorter sample
// is thus the start of a longer one, which the seek check relies on.
std::string Sample(size_t size) {
    std::string text;
    for (size_t number = 0; text.size() < size; ++number) text += std::to_string(number * number);
    return text.substr(0, size);
}

std::string Pack(const std::string& plain) {
    std::istringstream input(plain);
    std::ostringstream output;
    LZ4Encoder::Compress(input, output);
    return output.str();
}

std::string Unpack(const std::string& packed) {
    return std::string(Base::AsText(LZ4Decoder::Decode(Base::AsBytes(packed))));
}

// The sizes go into the header as given, even when they do not fit the body, which is how the
// damage cases are made.
std::string Block(int32_t compressedSize, int32_t uncompressedSize, std::string_view body) {
    return std::string(Base::AsText(LZ4Header::CreateBuffer(compressedSize, uncompressedSize))) + std::string(body);
}

TEST(Lz4Container, PackedDataUnpacksAcrossBlockBoundaries) {
    for (const size_t size : {0, 1, 65'536, 65'537, 200'000})
        EXPECT_EQ(Unpack(Pack(Sample(size))), Sample(size)) << size;

    // The longer text starts with the same 65,536 characters, so its first block packs to the same
    // bytes and this length is where the second block begins. Reading on from there gives 65,636 -
    // 65,536 = 100 bytes.
    const std::string first = Pack(Sample(65'536));
    std::istringstream packed(Pack(Sample(65'636)));
    LZ4Decoder::DecompressionStream stream(packed);
    std::vector<uint8_t> buffer(70'000);
    EXPECT_EQ(stream.Read(buffer), 65'636u);
    stream.Seek(std::ssize(first));
    EXPECT_EQ(stream.position(), std::ssize(first));
    EXPECT_EQ(stream.Read(buffer), 100u);
}

TEST(Lz4Container, ManyEmptyBlocksArePassedOver) {
    const std::string empty = Block(1, 0, std::string(1, '\0'));
    std::string packed;
    for (int count = 0; count < 200'000; ++count) packed += empty;
    EXPECT_EQ(Unpack(packed + Pack("bun")), "bun");
}

TEST(Lz4Container, DamageIsRefused) {
    const std::string good = Pack(Sample(100));
    // In LZ4 the high half of a token counts the literals after it: 0x30 announces three and no
    // match, so token and text make four packed bytes.
    const std::string threeLetters =
        "\x30"
        "bun";
    const std::pair<std::string, const char*> cases[] = {
        {good + "ZV1", "Error reading header from stream"},
        {good.substr(0, good.size() - 1), "Stream read exception"},
        {"ZW" + good.substr(2), "Incorrect block header"},
        {Block(-1, 3, threeLetters), "A packed block has an impossible size."},
        {Block(4, 65'537, threeLetters), "A packed block has an impossible size."},
        {Block(4, 9, "\xff\xff\xff\xff"), "A packed block is damaged."},
        // The rest of a block that is shorter than announced must not come from the block before it.
        {good + Block(4, 50, threeLetters), "A packed block is damaged."},
    };
    for (const auto& damage : cases)
        EXPECT_THAT([&] { Unpack(damage.first); },
                    testing::ThrowsMessage<Base::InvalidDataException>(testing::StrEq(damage.second)));
}

TEST(Lz4Container, ABoundOnTheWholeOutputRefusesWhatUnpacksToMore) {
    const std::string plain = Sample(3 * maxUncompressedSize + 5);
    const std::string packedText = Pack(plain);
    const std::span<const uint8_t> packed = Base::AsBytes(packedText);
    EXPECT_EQ(LZ4Decoder::Decode(packed, plain.size()).size(), plain.size());
    // One byte too few, exactly one block, and nothing at all: the bound holds for the sum of the
    // blocks, not for each block.
    for (const size_t bound : {plain.size() - 1, size_t{maxUncompressedSize}, size_t{0}}) {
        try {
            LZ4Decoder::Decode(packed, bound);
            ADD_FAILURE() << bound;
        } catch (const Base::InvalidDataException& error) {
            EXPECT_EQ(error.message(), "The packed data unpacks to more than " + std::to_string(bound) + " bytes.");
        }
    }
}

TEST(Lz4Container, AFileIsPackedIntoAnother) {
    const auto source = std::filesystem::temp_directory_path() / Base::NewGuid();
    const auto target = source.string() + ".packed";
    Base::File::WriteAllText(source, Sample(70'000));
    LZ4File::Compress(source, target);
    const std::vector<uint8_t> packed = Base::File::ReadAllBytes(target);
    Base::File::Delete(source);
    Base::File::Delete(target);
    EXPECT_TRUE(LZ4Header::HaveProperBlockHeader(packed));
    EXPECT_EQ(Base::AsText(LZ4Decoder::Decode(packed)), Sample(70'000));
}

}  // namespace
