#include <cstdlib>
#include <iostream>

#include "backend/offline/offline_save_storage.h"
#include "backend/offline/save_summary.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/random.h"
#include "base/text.h"
#include "content/records/missions/missions.h"
#include "engine/device/preferences.h"
#include "foundation/json/json.h"
#include "rules/game_state.h"
#include "support/driver/shipped_text.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz {
namespace {

using Testing::ShippedText;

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

/// The files that a start reads, in this order.
enum Target { Save, SaveDigest, Previous, PreviousDigest, Preferences, TargetCount };
constexpr const char* TargetNames[] = {"save", "save digest", "previous", "previous digest", "preferences"};

/// One thing done to one file: a bit flipped, a byte replaced, a cut, a block of bytes written over, the file
/// deleted or a folder in its place, a link in its place to another of the files or to what is no save, or links at
/// the names that the files are written through to a file that is none of the game's.
struct Damage {
    enum Kind { Bit, Byte, Cut, Block, Deletion, Folder, Link, LinkAtTemporary, KindCount };
    static constexpr const char* KindNames[] = {"bit",      "byte",   "cut",  "block",
                                                "deletion", "folder", "link", "link at the temporary name"};

    Target target;
    Kind kind;
    size_t offset;
    uint8_t value;
    size_t length;

    static Damage Random(Base::Random& random, Target target) {
        return {target, static_cast<Kind>(random.Next(KindCount)), static_cast<size_t>(random.Next(1 << 30)),
                static_cast<uint8_t>(random.Next(256)), static_cast<size_t>(random.Next(1, 65))};
    }

    /// `files` are the five files, and `bystander` one that is none of them.
    void ApplyTo(const std::vector<fs::path>& files, const fs::path& bystander) const {
        const fs::path& file = files[target];
        if (kind == LinkAtTemporary) {
            // At every file's, so that whatever the start writes goes through one.
            for (const fs::path& each : files) {
                if (!fs::exists(fs::symlink_status(each.string() + ".tmp"))) {
                    fs::create_symlink(bystander, each.string() + ".tmp");
                }
            }
            return;
        }
        if (kind == Link) {
            // The same file of the other pair, the other file of its own pair, or what is no save at all.
            const fs::path to[] = {files[target == Preferences ? Save : target ^ 2],
                                   files[target == Preferences ? SaveDigest : target ^ 1], "/dev/zero",
                                   file.string() + ".nowhere"};
            fs::remove_all(file);
            fs::create_symlink(to[value % std::size(to)], file);
            return;
        }
        if (kind == Deletion || kind == Folder) {
            fs::remove_all(file);
            if (kind == Folder) File::CreateDirectory(file / "inside");
            return;
        }
        std::string text = File::ReadAllText(file);
        if (text.empty()) return;
        const size_t at = offset % text.size();
        auto& byte = reinterpret_cast<uint8_t&>(text[at]);
        switch (kind) {
            case Bit: byte ^= uint8_t(1 << value % 8); break;
            case Byte: byte = value; break;
            case Cut: text.resize(at); break;
            case Block:
                // Zeros or one repeated byte, as a disk or a tool leaves them.
                text.replace(at, std::min(length, text.size() - at), std::min(length, text.size() - at),
                             char(value % 2 ? value : 0));
                break;
            default: break;
        }
        File::WriteAllText(file, text);
    }

    std::string Describe() const {
        return Base::Format("{0} {1} at {2} with {3} over {4}", TargetNames[target], KindNames[kind], offset,
                            int(value), length);
    }
};

/// A player who has won two days and quit, whose previous save holds one win.
class DamagedFiles : public Testing::GameTest {
protected:
    DamagedFiles() {
        OpenMenuAfterWins(1);
        json = Resolve<JSON::IJSON>();
        region = meta().missions().GetSelectedRegion().id;
        Quit();
        Engine::Preferences::Reload();
        OfflineSaveStorage storage(json);
        const auto state = storage.Load();
        state->regions.Set(region, 2);
        storage.Save(*state);
        save = storage.SavePath();
        const std::string base = save.string();
        files = {save, base + ".digest", base + ".previous", base + ".previous.digest",
                 save.parent_path() / "preferences"};
        for (const fs::path& file : files) originals.push_back(File::ReadAllText(file));
        bystander = save.parent_path() / "bystander";
    }

    void Restore() const {
        for (const fs::directory_entry& file : fs::directory_iterator(save.parent_path())) {
            const std::string name = file.path().filename().string();
            if (name.starts_with("offlineGameState") || name.starts_with("preferences")) fs::remove_all(file);
        }
        for (size_t index = 0; index < files.size(); ++index) File::WriteAllText(files[index], originals[index]);
        File::WriteAllText(bystander, BystanderText);
    }

    /// Whether the file, as it is now, is what the game wrote and its digest, if it says anything, or the other file's,
    /// says so. A digest says something when its first line that is not blank is one, in capitals or small letters,
    /// with any spaces around it.
    bool IsWhole(Target file) const {
        if (!fs::is_regular_file(files[file]) || File::ReadAllText(files[file]) != originals[file]) return false;
        const fs::path& digest = files[file + 1];
        if (!fs::is_regular_file(digest)) return true;
        std::string text = File::ReadAllText(digest);
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
        std::string first;
        for (const std::string& line : Base::Split(text, "\n")) {
            if (first = Base::Trim(line, " \t\r\v\f"); !first.empty()) break;
        }
        // One that names the content of the other file was put beside this one by mistake.
        const fs::path& other = files[file ^ 2];
        const bool isOthers = fs::is_regular_file(other) && first == Base::Md5Hex(File::ReadAllText(other)) &&
                              !Base::Contains(text, Base::Md5Hex(originals[file]));
        const bool says = first.size() == 32 && first.find_first_not_of("0123456789abcdef") == std::string::npos;
        // The save's digest names the version that it replaced, which the previous one holds.
        const fs::path& othersDigest = files[(file ^ 2) + 1];
        const bool isNamedBeside = fs::is_regular_file(othersDigest) &&
                                   Base::Contains(File::ReadAllText(othersDigest), Base::Md5Hex(originals[file]));
        return !says || isOthers || isNamedBeside || Base::Contains(text, Base::Md5Hex(originals[file]));
    }

    /// The days won of a version that holds a whole state, as the game reads it to play it, however it was changed;
    /// none where it holds none.
    std::optional<int> WinsIfWhole(Target file) const {
        if (!fs::is_regular_file(files[file])) return std::nullopt;
        try {
            const auto state = Jub::Meta::Protocol::SaveSummary::ReadState(*json, File::ReadAllText(files[file]));
            return state->regions.GetValueOrDefault(region);
        } catch (const Base::Exception&) {
            return std::nullopt;
        }
    }

    /// Whether some file of the data folder, or a folder in its place, holds these bytes.
    bool IsKept(const std::string& bytes) const {
        for (const auto& file : fs::recursive_directory_iterator(save.parent_path())) {
            if (file.is_regular_file() && File::ReadAllText(file.path()) == bytes) return true;
        }
        return false;
    }

    int Wins() const { return meta().missions().GetWinsCountInRegion(meta().missions().GetSelectedRegion()); }
    std::string DialogTitle() const {
        return app->IsShown("GenericDialog") ? app->TextOf("GenericDialog/Frame/Ribbon") : std::string();
    }

    static constexpr std::string_view BystanderText = "not the game's";

    std::shared_ptr<JSON::IJSON> json;
    std::string region;
    fs::path save;
    /// A file of the player's own, beside the game's.
    fs::path bystander;
    std::vector<fs::path> files;
    std::vector<std::string> originals;
};

TEST_F(DamagedFiles, EveryDamagedStartReachesTheShopWithTheBestProgressOnTheDiskAndSaysWhatItLost) {
    Restore();
    Open();
    app->WaitFor("LandingScreen");
    Settle();
    ASSERT_EQ(Wins(), 2);
    Base::Random random(31);
    int tried = 0, stuck = 0, losses = 0, steppedBack = 0, freshStarts = 0;
    const int cases = CaseCount();
    for (int index = 0; index < cases; ++index) {
        std::vector<Damage> damages = {Damage::Random(random, static_cast<Target>(random.Next(TargetCount)))};
        // A file and its digest are not damaged together: a file changed where the digest cannot tell is no
        // longer the game's to judge.
        if (const auto other = static_cast<Target>(random.Next(TargetCount));
            random.Next(2) == 0 && other != damages[0].target && other / 2 != damages[0].target / 2) {
            damages.push_back(Damage::Random(random, other));
        }
        Restore();
        for (const Damage& damage : damages) damage.ApplyTo(files, bystander);
        const auto isChanged = [&](size_t file) {
            return !fs::is_regular_file(files[file]) || File::ReadAllText(files[file]) != originals[file];
        };
        if (std::ranges::none_of(damages, [&](const Damage& damage) {
                return damage.kind == Damage::LinkAtTemporary || isChanged(damage.target);
            })) {
            continue;
        }
        ++tried;
        std::string description;
        for (const Damage& damage : damages) description += damage.Describe() + "; ";
        // A version that holds a whole state is no damage, whatever was changed in it or its digest says.
        const std::optional<int> saveWins = WinsIfWhole(Save), previousWins = WinsIfWhole(Previous);
        const bool isSaveWhole = IsWhole(Save) || saveWins;
        const bool isPreviousWhole = IsWhole(Previous) || previousWins;
        const int best = isSaveWhole ? saveWins.value_or(2) : isPreviousWhole ? previousWins.value_or(1) : 0;
        // Without a trace of either, a start is a first one. A digest, or a link, left of them is such a trace.
        const bool isAnyLeft =
            fs::exists(files[Save]) || fs::exists(files[Previous]) ||
            std::ranges::any_of(std::array{Save, SaveDigest, Previous, PreviousDigest},
                                [&](Target file) { return fs::exists(fs::symlink_status(files[file])); });
        // What is left of a save or previous version that the game does not go on with is kept.
        std::vector<std::string> damagedBytes;
        for (const Target file : {Save, Previous}) {
            const bool isGoingOn = file == Save ? isSaveWhole : !isSaveWhole && isPreviousWhole;
            if (fs::is_regular_file(files[file]) && isChanged(file) && !isGoingOn) {
                damagedBytes.push_back(File::ReadAllText(files[file]));
            }
        }

        Engine::Preferences::Reload();
        Launch();
        const bool started = app->AdvanceUntil([&] { return metaScope() && app->IsShown("LandingScreen"); },
                                               Base::TimeSpan::FromSeconds(20));
        app->TakeErrors();
        if (!started) {
            ++stuck;
            ADD_FAILURE() << "Stuck: " << description << DialogTitle();
            continue;
        }
        Settle();
        const std::string title = DialogTitle();
        const std::string expectedTitle = isSaveWhole       ? title
                                          : isPreviousWhole ? ShippedText("LID_SAVE_RESUMED_HEADER")
                                          : isAnyLeft       ? ShippedText("LID_SAVE_SET_ASIDE_HEADER")
                                                            : "";
        steppedBack += title == ShippedText("LID_SAVE_RESUMED_HEADER");
        freshStarts += title == ShippedText("LID_SAVE_SET_ASIDE_HEADER");
        if (Wins() != best || title != expectedTitle) {
            ++losses;
            ADD_FAILURE() << "Went on with " << Wins() << " wins of " << best << ", saying \"" << title
                          << "\": " << description;
        }
        for (const std::string& bytes : damagedBytes) {
            if (!IsKept(bytes)) ADD_FAILURE() << "The damaged bytes are lost: " << description;
        }
        if (!fs::is_regular_file(fs::symlink_status(bystander)) || File::ReadAllText(bystander) != BystanderText) {
            ADD_FAILURE() << "A file that is none of the game's was written over: " << description;
        }
    }
    std::cout << "damaged starts: " << tried << " tried, " << stuck << " stuck, " << losses
              << " with less than the best progress on the disk or a wrong word, " << steppedBack << " stepped back, "
              << freshStarts << " started anew\n";
    EXPECT_GT(tried, cases * 8 / 10);
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(losses, 0);
}

TEST_F(DamagedFiles, ASaveWithANumberAtOrPastItsBoundStillOpensTheShop) {
    // Below zero, past the bounds of 32 and 64 bits, and as times, before 1970, in the year 9000 and after the
    // calendar.
    const std::string_view extremes[] = {"-1",        "2147483648",      "-9223372036854775808", "9223372036854775807",
                                         "-86400000", "221845392000000", "253402300800000"};
#ifdef TILLHOUSE_DIAGNOSTICS
    // Each start takes many times as long there.
    constexpr int fieldsPerTry = 8;
#else
    constexpr int fieldsPerTry = 1;
#endif
    const std::string& whole = originals[Save];
    int tried = 0, stuck = 0, errors = 0, steppedBack = 0, fields = 0;
    for (size_t at = whole.find("\":"); at != std::string::npos; at = whole.find("\":", at + 1)) {
        const size_t start = at + 2;
        const size_t end = whole.find_first_not_of("-0123456789", start);
        if (end == start || fields++ % fieldsPerTry != 0) continue;
        const std::string field = whole.substr(whole.rfind('"', at - 1) + 1, at - whole.rfind('"', at - 1) - 1);
        for (const std::string_view extreme : extremes) {
            const std::string text = whole.substr(0, start) + std::string(extreme) + whole.substr(end);
            Restore();
            File::WriteAllText(files[Save], text);
            File::WriteAllText(files[SaveDigest], Base::Md5Hex(text));
            ++tried;
            Engine::Preferences::Reload();
            Launch();
            const bool started = app->AdvanceUntil([&] { return metaScope() && app->IsShown("LandingScreen"); },
                                                   Base::TimeSpan::FromSeconds(20));
            const std::vector<std::string> reported = app->TakeErrors();
            const std::string where = Base::Format("{0} at {1}: {2}", field, start, extreme);
            if (!started) {
                ++stuck;
                ADD_FAILURE() << "Stuck: " << where << " " << DialogTitle();
                continue;
            }
            Settle();
            const std::string title = DialogTitle();
            steppedBack += title == ShippedText("LID_SAVE_RESUMED_HEADER");
            // A count of days won that the save holds below zero is fewer than the previous version's, which is kept
            // and told of.
            const bool isKeptCopyTold = title == ShippedText("LID_KEPT_SAVE_HEADER") &&
                                        File::ReadAllText(files[Previous].string() + ".kept-1") == originals[Previous];
            if (!reported.empty() ||
                (title != "" && title != ShippedText("LID_SAVE_RESUMED_HEADER") && !isKeptCopyTold)) {
                ++errors;
                ADD_FAILURE() << where << ": \"" << title << "\" " << (reported.empty() ? "" : reported.front());
            }
        }
    }
    std::cout << "extreme numbers: " << tried << " tried, " << stuck << " stuck, " << errors << " with an error, "
              << steppedBack << " stepped back\n";
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace Qev::Qaz
