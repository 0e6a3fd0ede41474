#include "base/reflection/value.h"
#include "base/yaml/reader.h"

namespace {

/// The nodes of the tree, counted no further than `limit`.
size_t CountNodes(const Base::Yaml::Node& node, size_t limit) {
    size_t count = 1;
    if (node.isList()) {
        for (const Base::Yaml::Node& item : node.items()) {
            if (count > limit) break;
            count += CountNodes(item, limit - count);
        }
    } else if (node.isMap()) {
        for (const Base::Yaml::Entry& entry : node.entries()) {
            if (count > limit) break;
            count += CountNodes(entry.key, limit - count) + CountNodes(entry.value, limit - count);
        }
    }
    return count;
}

}  // namespace

// Any text is refused with an `Error`, or gives a tree within its budget that reads as untyped values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Base::Yaml::Node root = Base::Yaml::Parse(text, "fuzz.yaml");
        if (CountNodes(root, Base::Yaml::MaxNodes(size)) > Base::Yaml::MaxNodes(size)) __builtin_trap();
        Base::Yaml::Reader().Read<Base::Value>(root);
    } catch (const Base::Yaml::Error&) {
        // Refusing the text is a sound answer.
    }
    return 0;
}
