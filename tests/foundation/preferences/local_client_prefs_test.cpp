#include <gmock/gmock.h>

#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/json/codec.h"
#include "foundation/preferences/local_client_persistent_settings.h"

namespace Qev::Qaz {
namespace {

using Engine::Preferences;
using Counts = Base::Map<std::string, int32_t>;

class ClientPrefs : public testing::Test {
protected:
    static std::shared_ptr<ILocalClientPrefs> Of(std::string player) {
        return std::make_shared<LocalClientPrefs>(std::move(player), std::make_shared<JSON::JSONCodec>());
    }

    Engine::TemporaryFolders folders;
    const std::shared_ptr<ILocalClientPrefs> prefs = Of("p1");
};

TEST_F(ClientPrefs, TwoPlayersKeepTheirOwnValuesOverARestart) {
    CachedLocalClientPrefs<Counts>(prefs, "Seen-wares_1").SetForceValue({{"bun", 2}});
    Of("p2")->SetValue("Seen-wares_1", Counts{{"pie", 1}});
    prefs->DeleteKey("Seen-wares_1");
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetString("Seen-wares_1_p1"), R"({"bun":2})");
    EXPECT_EQ(CachedLocalClientPrefs<Counts>(Of("p2"), "Seen-wares_1").GetValue(), (Counts{{"pie", 1}}));
}

TEST_F(ClientPrefs, ReadsStoreTheirDefaultAndAreStrictAboutTheText) {
    EXPECT_EQ(prefs->GetLong("coins", int64_t{1} << 40), int64_t{1} << 40);
    EXPECT_THROW(prefs->GetInt("coins"), Base::OverflowException);
    prefs->SetString("text", "True");
    EXPECT_FALSE(prefs->GetBool("text", true));
    EXPECT_EQ(prefs->GetValue("text", 7), 7);
    prefs->SetValue("text", std::optional<int>());
    EXPECT_EQ(prefs->GetString("text", "default"), "");
    EXPECT_THAT([&] { prefs->HasKey("x y"); },
                testing::ThrowsMessage<Base::Exception>(testing::StrEq(
                    "LocalClientPrefs.TransformKey() >> key 'x y' is invalid or contains invalid chars")));
}

TEST_F(ClientPrefs, TheDebugFlagIsStoredUntilTheSettingsAreDisposed) {
    LocalClientPersistentSettings settings(prefs);
    EXPECT_EQ(prefs->GetString("DebugDisplayEnabled"), "False");
    EXPECT_TRUE(settings.IsFirstLaunch());
    settings.SetIsFirstLaunch(false);
    settings.DebugDisplayEnabled().Set(true);
    settings.Dispose();
    settings.DebugDisplayEnabled().Set(false);

    const LocalClientPersistentSettings reopened(prefs);
    EXPECT_TRUE(reopened.DebugDisplayEnabled().value());
    EXPECT_FALSE(reopened.IsFirstLaunch());
    EXPECT_TRUE(reopened.IsFirstGamePlay());
}

}  // namespace
}  // namespace Qev::Qaz
