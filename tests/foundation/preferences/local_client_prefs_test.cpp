/*
 * Tests per-player preferences kept as text in the engine's preferences, together with the cached
 * wrapper and the settings built on them. Each key is stored with the player's name appended, so
 * players share one store without meeting. Values that are not plain text go through a JSON codec,
 * and text that cannot be read falls back to the caller's default.
 */
#include <gmock/gmock.h>

#include <functional>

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
    // Each call builds a new object with its own codec, so values seen through two of them have
    // passed through the shared store.
    static std::shared_ptr<ILocalClientPrefs> Of(std::string player) {
        return std::make_shared<LocalClientPrefs>(std::move(player), std::make_shared<JSON::JSONCodec>());
    }

    Engine::TemporaryFolders folders;
    const std::shared_ptr<ILocalClientPrefs> prefs = Of("p1");
};

TEST_F(ClientPrefs, TwoPlayersKeepTheirOwnValuesOverARestart) {
    CachedLocalClientPrefs<Counts>(prefs, "Seen-wares_1").SetForceValue({{"bun", 2}});
    Of("p2")->SetValue("Seen-wares_1", Counts{{"pie", 1}});
    // The deletion does not outlast the reload: the text written by SetForceValue is there again
    // afterwards.
    prefs->DeleteKey("Seen-wares_1");
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetString("Seen-wares_1_p1"), R"({"bun":2})");
    EXPECT_EQ(CachedLocalClientPrefs<Counts>(Of("p2"), "Seen-wares_1").GetValue(), (Counts{{"pie", 1}}));
}

TEST_F(ClientPrefs, ReadsStoreTheirDefaultAndAreStrictAboutTheText) {
    // The default needs more than 32 bits, so a narrowing on the way would show.
    EXPECT_EQ(prefs->GetLong("coins", int64_t{1} << 40), int64_t{1} << 40);
    prefs->SetString("text", "True");
    // The text True with a capital T reads as false, even though the default is true. As a number
    // the same text is unreadable, so the next read gives 7.
    EXPECT_FALSE(prefs->GetBool("text", true));
    EXPECT_EQ(prefs->GetValue("text", 7), 7);
    prefs->SetValue("text", std::optional<int>());
    // An empty optional leaves a stored entry that reads as empty text, which is not the same as a
    // missing key: the default is not used.
    EXPECT_EQ(prefs->GetString("text", "default"), "");
    // Keys are checked even when only asking whether they exist; the space is what makes this one
    // invalid.
    EXPECT_THAT([&] { prefs->HasKey("x y"); },
                testing::ThrowsMessage<Base::Exception>(testing::StrEq(
                    "LocalClientPrefs.TransformKey() >> key 'x y' is invalid or contains invalid chars")));
}

TEST_F(ClientPrefs, AStoredTextThatDoesNotParseGivesTheDefaultAndTheLogNamesTheKey) {
    struct Case {
        const char* key;
        const char* stored;
        std::function<int64_t()> read;
        int64_t expected;
    };
    // The numbers fail at their edges: 1099511627776 is 2^40, too big for GetInt, and
    // 9223372036854775808 is one more than a 64-bit integer holds. For the maps, the expected 1 is
    // the number of entries in the default.
    const Case cases[] = {
        {"coins", "1099511627776", [&] { return prefs->GetInt("coins", 5); }, 5},
        {"coins", "12x", [&] { return prefs->GetInt("coins", 5); }, 5},
        {"coins", "", [&] { return prefs->GetLong("coins", 6); }, 6},
        {"coins", "9223372036854775808", [&] { return prefs->GetLong("coins", 6); }, 6},
        {"RealOnlineMissionsPlayedCount", "four",
         [&] { return LocalClientPersistentSettings(prefs).RealOnlineMissionsPlayedCount(); }, 0},
        {"DebugDisplayEnabled", "Falsd",
         [&] { return int64_t{LocalClientPersistentSettings(prefs).DebugDisplayEnabled().value()}; }, 0},
        {"counts", "{\"bun\":",
         [&] {
             return int64_t{prefs->GetValue<Counts>("counts", {{"a", 1}}).count()};
         },
         1},
        {"counts", "{\"bun\":\"many\"}",
         [&] {
             return int64_t{prefs->GetValue<Counts>("counts", {{"a", 1}}).count()};
         },
         1},
    };
    for (const Case& unreadable : cases) {
        prefs->SetString(unreadable.key, unreadable.stored);
        // Capturing starts after the write and ends before the next case, so each key must be
        // named by its own read.
        testing::internal::CaptureStderr();
        EXPECT_EQ(unreadable.read(), unreadable.expected) << unreadable.stored;
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(unreadable.key)) << unreadable.stored;
    }
}

TEST_F(ClientPrefs, TheDebugFlagIsStoredUntilTheSettingsAreDisposed) {
    LocalClientPersistentSettings settings(prefs);
    // Creating the settings already stores the flag's default.
    EXPECT_EQ(prefs->GetString("DebugDisplayEnabled"), "False");
    EXPECT_TRUE(settings.IsFirstLaunch());
    settings.SetIsFirstLaunch(false);
    settings.DebugDisplayEnabled().Set(true);
    settings.Dispose();
    // After Dispose the flag can still be set but is no longer stored, so the reopened settings
    // find true.
    settings.DebugDisplayEnabled().Set(false);

    const LocalClientPersistentSettings reopened(prefs);
    EXPECT_TRUE(reopened.DebugDisplayEnabled().value());
    EXPECT_FALSE(reopened.IsFirstLaunch());
    EXPECT_TRUE(reopened.IsFirstGamePlay());
}

}  // namespace
}  // namespace Qev::Qaz
