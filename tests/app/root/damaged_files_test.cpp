#include <cstdlib>
#include <iostream>

#include "backend/offline/offline_save_storage.h"
#include "base/file.h"
#include "base/random.h"
#include "engine/device/preferences.h"
#include "foundation/json/json.h"
#include "rules/game_state.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz {
namespace {

namespace fs = std::filesystem;
namespace File = Base::File;
using Jub::Meta::Protocol::OfflineSaveStorage;

/// How many damaged starts to try: TILLHOUSE_DAMAGED_STARTS, or a few hundred; a few dozen in the unoptimised
/// builds, where each start takes many times as long.
int CaseCount() {
#ifdef TILLHOUSE_DIAGNOSTICS
    constexpr int usual = 40;
#else
    constexpr int usual = 300;
#endif
    const char* count = std::getenv("TILLHOUSE_DAMAGED_STARTS");
    return count ? std::atoi(count) : usual;
}

/// A player who has won two days and quit, whose save and its previous version both hold the two wins.
class DamagedFiles : public Testing::GameTest {
protected:
    DamagedFiles() {
        OpenMenuAfterWins(2);
        OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        storage.Save(*storage.Load());
        save = storage.SavePath();
        Quit();
        Engine::Preferences::Reload();
        for (const fs::path& file : Files()) originals.emplace_back(file, File::ReadAllText(file));
    }

    std::vector<fs::path> Files() const {
        const std::string base = save.string();
        return {save, base + ".digest", base + ".previous", base + ".previous.digest",
                save.parent_path() / "preferences"};
    }

    void Restore() const {
        for (const fs::path& file : fs::directory_iterator(save.parent_path())) {
            const std::string name = file.filename().string();
            if (name.starts_with("offlineGameState") || name.starts_with("preferences")) fs::remove_all(file);
        }
        for (const auto& [file, text] : originals) File::WriteAllText(file, text);
    }

    /// The saved state without the clocks of the session, which every start moves.
    std::string SavedProgress() const {
        const auto json = rootScope().Resolve<JSON::IJSON>();
        const auto state = OfflineSaveStorage(json).Load();
        state->lastSessionStartTime = state->lastRequestTime = {};
        state->totalTimeInGame = 0;
        return json->Encode(*state, nullptr);
    }
    std::string DialogTitle() const {
        return app->IsShown("GenericDialog") ? app->TextOf("GenericDialog/Frame/Ribbon") : std::string();
    }

    fs::path save;
    std::vector<std::pair<fs::path, std::string>> originals;
};

/// A single bit flipped, or a single byte replaced, in the save or in the preferences.
struct Damage {
    bool inSave;
    bool flipsBit;
    size_t offset;
    uint8_t value;

    std::string Apply(std::string text) const {
        auto& byte = reinterpret_cast<uint8_t&>(text[offset % text.size()]);
        byte = flipsBit ? byte ^ uint8_t(1 << value % 8) : value;
        return text;
    }
    std::string Describe() const {
        return Base::Format("{0} {1} at {2} with {3}", inSave ? "save" : "preferences", flipsBit ? "bit" : "byte",
                            offset, int(value));
    }
};

TEST_F(DamagedFiles, EveryDamagedStartReachesTheShopOrSaysWhyAndNoneLosesProgressSilently) {
    Restore();
    Open();
    app->WaitFor("LandingScreen");
    Settle();
    const std::string progress = SavedProgress();
    Base::Random random(24);
    int tried = 0, stuck = 0, silentLosses = 0, told = 0;
    const int cases = CaseCount();
    for (int index = 0; index < cases; ++index) {
        const Damage damage{random.Next(2) == 0, random.Next(2) == 0, static_cast<size_t>(random.Next(1 << 30)),
                            static_cast<uint8_t>(random.Next(256))};
        Restore();
        const fs::path& target = damage.inSave ? originals[0].first : originals[4].first;
        const std::string& original = damage.inSave ? originals[0].second : originals[4].second;
        const std::string damaged = damage.Apply(original);
        if (damaged == original) continue;
        File::WriteAllText(target, damaged);
        ++tried;

        Engine::Preferences::Reload();
        Launch();
        const bool started = app->AdvanceUntil(
            [&] { return (metaScope() && app->IsShown("LandingScreen")) || DialogTitle() == "Can't save"; },
            Base::TimeSpan::FromSeconds(20));
        app->TakeErrors();
        if (!started) {
            ++stuck;
            ADD_FAILURE() << "Stuck: " << damage.Describe();
            continue;
        }
        if (!metaScope()) continue;
        Settle();
        const std::string title = DialogTitle();
        const bool saysSo = title == "A step back" || title == "A fresh start";
        told += saysSo;
        if (SavedProgress() != progress && !saysSo) {
            ++silentLosses;
            ADD_FAILURE() << "Changed silently: " << damage.Describe();
        }
    }
    std::cout << "damaged starts: " << tried << " tried, " << stuck << " stuck, " << silentLosses << " silent losses, "
              << told << " told of a step back or a fresh start\n";
    EXPECT_GT(tried, cases * 9 / 10);
}

}  // namespace
}  // namespace Qev::Qaz
