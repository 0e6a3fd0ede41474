/*
 * Checks how the YAML reader turns a parsed tree into C++ objects by way of their registered
 * descriptions. ReadSign registers the types, parses the text and reads a Sign, and both tests go
 * through it: one fills its members, the other compares error messages in full. The messages
 * therefore depend on the names registered there.
 */
#include "base/yaml/reader.h"
#include "base/collections.h"
#include "base/reflection/describe.h"

#include <gmock/gmock.h>

namespace {

using namespace Base;
using testing::ElementsAre;

enum class Edges { None = 0, Left = 1, Right = 2 };

struct Point {
    float x = 0;
    // The default differs from zero, so a point that leaves out y can be told from one that was
    // zeroed: {x: 0.5} gives (0.5, 9).
    float y = 9;
};

struct Shape {
    virtual ~Shape() = default;
};

struct Circle : Shape {
    uint8_t radius = 1;
};

struct Sign {
    const std::string& title() const { return shouted; }
    // The added mark proves that the reader went through the setter: "Open" is stored as "Open!".
    void SetTitle(const std::string& title) { shouted = title + "!"; }

    std::string shouted;
    Edges edges = Edges::None;
    std::vector<Point> points;
    Map<int32_t, std::string> labels;
    // It starts with a value, so the test can see that a null in the text clears it.
    std::optional<std::string> note = "unset";
    std::unique_ptr<Shape> shape;
    Value extra;
};

Sign ReadSign(std::string_view text) {
    // As flags, the names in a list are combined: Left and Right give 1 | 2 = 3.
    DESCRIBE_ENUM("Test", Edges).Flags().CONSTANTS(None, Left, Right);
    DESCRIBE_STRUCT("Test", Point).FIELDS(x, y);
    DESCRIBE_CLASS("Test", Circle).FIELDS(radius);
    DESCRIBE_CLASS("Test", Sign)
        .FIELDS(edges, points, labels, note, shape, extra)
        .Property("title", &Self::title, &Self::SetTitle);
    return Yaml::Reader().Read<Sign>(Yaml::Parse(text, "sign.yaml"));
}

TEST(YamlReader, FillsEveryKindOfMember) {
    const Sign sign = ReadSign(R"(
        title: Open
        edges: [Left, Right]
        points: [[1, 2], &half {x: 0.5}, {<<: *half, y: 3}]
        labels: {7: seven, 2: two}
        note: null
        shape: !Circle {radius: 4}
        extra: [1, "1", 1.5, true])");
    EXPECT_EQ(sign.shouted, "Open!");
    EXPECT_EQ(sign.edges, Edges(3));
    EXPECT_THAT(sign.points,
                ElementsAre(testing::FieldsAre(1, 2), testing::FieldsAre(0.5, 9), testing::FieldsAre(0.5, 3)));
    EXPECT_THAT(sign.labels.Keys(), ElementsAre(7, 2));
    EXPECT_EQ(sign.note, std::nullopt);
    // The cast to a reference throws if the tag "!Circle" did not create a Circle.
    EXPECT_EQ(dynamic_cast<Circle&>(*sign.shape).radius, 4);
    EXPECT_EQ(sign.extra, Value::From(std::vector<Value>{int64_t{1}, "1", 1.5, true}));
}

TEST(YamlReader, ErrorsNameFileLineAndField) {
    // Keys 1 and 01 differ as text and clash only once read as integers, so that error carries the
    // field name "labels". The repeated "note" is found while the text is parsed and carries none.
    const std::pair<const char*, const char*> cases[] = {
        {"\ncolour: red", "sign.yaml:2: Sign has no field 'colour'"},
        {"shape: !Circle\n  radius: 300", "sign.yaml:2: shape.radius: 300 is out of the range of Byte."},
        {"shape: !Point {}", "sign.yaml:1: shape: 'Point' is not a kind of Shape"},
        {"edges: Top", "sign.yaml:1: edges: 'Top' is not a valid Edges."},
        {"points: [[1, 2, 3]]", "sign.yaml:1: points: Point has only 2 fields"},
        {"points: 3", "sign.yaml:1: points: expected a list"},
        {"labels: {1: a, 01: b}", "sign.yaml:1: labels: the key is repeated"},
        {"note: a\nnote: b", "sign.yaml:2: the key 'note' is repeated"},
        {"points: [1,", "sign.yaml:1: end of sequence flow not found"},
    };
    for (const auto& mistake : cases)
        EXPECT_THAT([&] { ReadSign(mistake.first); },
                    testing::ThrowsMessage<Yaml::Error>(testing::StrEq(mistake.second)));
}

}  // namespace
