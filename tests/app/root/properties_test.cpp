/*
 * Checks how the runtime game properties are loaded from a file named at run time, covering the
 * size limit and the refusal of bad values. Each test starts from the embedded device properties,
 * pads or edits that text, writes it into a temporary folder and registers the path with the
 * application before loading. The path is set through a static call, so the fixture clears it
 * after each test.
 */
#include "app/root/root_main.h"
#include "app/shell/status/runtime_properties.h"
#include "base/errors.h"
#include "base/file.h"
#include "base/text.h"
#include "engine/assets/resources.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"

#include <gmock/gmock.h>

namespace Qev::Qaz {
namespace {

/// The game's own properties, padded with comments to `bytes`.
std::string PropertiesOf(size_t bytes) {
    std::string text =
        Base::Deref(Engine::Resources::Locate(RuntimeGameProperties::DeviceEmbedded, {".yaml"})).ReadAll();
    while (text.size() < bytes) text += "\n# " + std::string(std::min<size_t>(bytes - text.size(), 70), '-');
    // A pass adds three characters besides the dashes, so the last one can overshoot: one byte
    // short appends four, and the cut drops three.
    return text.substr(0, bytes);
}

class PropertiesFile : public testing::Test {
protected:
    // Runs before the members are destroyed, so the path is cleared while the temporary folder
    // still exists.
    ~PropertiesFile() override { Engine::Application::SetPropertiesFile({}); }

    std::shared_ptr<RuntimeGameProperties> LoadWithBytes(size_t bytes) {
        Base::File::WriteAllText(file, PropertiesOf(bytes));
        Engine::Application::SetPropertiesFile(file);
        return RootMain::LoadRuntimeGameProperties();
    }

    // Must stay declared before the file path, whose initializer calls root() on it.
    Engine::TemporaryFolders folders;
    std::filesystem::path file = folders.root() / "properties.yaml";
};

TEST_F(PropertiesFile, OneOfUpToAMebibyteIsRead) { EXPECT_EQ(LoadWithBytes(1 << 20)->referenceXml, "content"); }

// The limit is inclusive: 1048576 bytes load, 1048577 do not.
TEST_F(PropertiesFile, ALargerOneIsRefusedWithItsNameAndTheLimit) {
    EXPECT_THAT([&] { LoadWithBytes((1 << 20) + 1); }, testing::ThrowsMessage<Base::InvalidDataException>(
                                                           testing::StrEq(file.string() + " is larger than 1 MiB")));
}

TEST_F(PropertiesFile, AnEnvironmentThatCannotBeReadIsRefusedWithTheFileAndTheKey) {
    const std::string properties =
        Base::Deref(Engine::Resources::Locate(RuntimeGameProperties::DeviceEmbedded, {".yaml"})).ReadAll();
    const std::string kept =
        "environmentJson: '{\"maintenance\": false, \"forcedUpdate\": false, \"ignoreZelkIdfa\": true}'";
    // Stops here if the embedded text changes, since the replacement below would have nothing to
    // match.
    ASSERT_TRUE(Base::Contains(properties, kept));
    // In turn: truncated JSON, an array instead of an object, an object with only an unrelated
    // key, and an empty string.
    for (const std::string environment : {"'{\"maintenance\": tru'", "'[1, 2]'", "'{\"nothing\": 1}'", "''"}) {
        Base::File::WriteAllText(file, Base::Replace(properties, kept, "environmentJson: " + environment));
        Engine::Application::SetPropertiesFile(file);
        EXPECT_THAT([] { RootMain::LoadRuntimeGameProperties(); },
                    testing::ThrowsMessage<Base::InvalidDataException>(
                        testing::StartsWith(file.string() + ": environmentJson: ")))
            << environment;
    }
}

TEST_F(PropertiesFile, ContentThatIsNotThereIsRefusedWithTheFileAndTheKey) {
    const std::string properties =
        Base::Deref(Engine::Resources::Locate(RuntimeGameProperties::DeviceEmbedded, {".yaml"})).ReadAll();
    ASSERT_TRUE(Base::Contains(properties, "referenceXml: content\n"));
    // A plain missing name, a relative path climbing out of its folder, and an absolute path.
    for (const std::string content : {"absent", "../../../../../../etc/passwd", "/etc/passwd"}) {
        Base::File::WriteAllText(
            file, Base::Replace(properties, "referenceXml: content\n", "referenceXml: " + content + "\n"));
        Engine::Application::SetPropertiesFile(file);
        EXPECT_THAT(
            [] { RootMain::LoadRuntimeGameProperties(); },
            testing::ThrowsMessage<Base::InvalidDataException>(testing::StartsWith(file.string() + ": referenceXml: ")))
            << content;
    }
}

}  // namespace
}  // namespace Qev::Qaz
