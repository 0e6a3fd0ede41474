#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/offline/save_preferences.h"
#include "base/time.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Jub::Meta::Protocol {

/// What a start tells the player of their saved games.
struct SaveNotice {
    /// Kept by number in the preferences, so a new kind goes last.
    enum class Kind {
        /// The save was damaged, and the version before it goes on.
        Damaged,
        /// The save was missing, and the version before it goes on.
        Missing,
        /// The game ended while it saved: the version before the last thing the player did goes on.
        CutShort,
        /// The save holds an older version than the last one that was written.
        Older,
        /// Nothing could check the save, which goes on; it may not be the last one written.
        Unchecked,
        /// Neither the save nor the version before it could be read; they are kept aside, and a new game begins.
        SetAside,
        /// Only traces of the save were left, and a new game begins.
        Gone,
        /// The folder holds another player's save as well.
        Other,
        /// Nothing named the player, and the save that goes on was chosen over another.
        Chosen,
        /// The player named had no save in the folder, and the one that it holds goes on.
        TakenUp,
        /// The folder holds a save of another player that cannot be read.
        OtherUnreadable,
        /// A copy of the save that was not read, with more days won or more time played than the one that goes on,
        /// was put aside. Its new file name, after the save's own prefix, is `otherId`.
        KeptAside,
        /// The player switched to this save, and the one they left stays in the folder: the way back to it.
        LeftBehind,
    };

    Kind kind = Kind::Damaged;
    /// Whose start it was.
    std::string playerId;
    /// When the save that goes on was played last, and how many days it has won, where they are told.
    std::optional<Base::DateTime> at;
    int wins = 0;
    /// For a step back, the version of the save that goes on, by the digest of its text as it was read: what the
    /// figures above cannot tell, as a clock behind the save's brings its times back to its own. Empty where it is not
    /// known.
    std::string version;
    /// The other save, for `Other`, `Chosen`, `OtherUnreadable`, `KeptAside` and `LeftBehind`.
    std::string otherId;
    Base::DateTime otherAt;
    int otherWins = 0;

    bool operator==(const SaveNotice&) const = default;
    /// Whether it tells of the save that goes on, as against another in the folder.
    bool isOfProgress() const {
        return kind != Kind::Other && kind != Kind::Chosen && kind != Kind::OtherUnreadable &&
               kind != Kind::KeptAside && kind != Kind::LeftBehind;
    }
    /// Whether it tells that the game stepped back to an earlier version of the save, after a loss.
    bool isStepBack() const {
        return kind == Kind::Damaged || kind == Kind::Missing || kind == Kind::CutShort || kind == Kind::Older;
    }
};

/// The notices of the saved games that the players have not read yet, and the other players' saves that they have
/// heard of, in the device's preferences. A notice stays due from the moment the storage knows it until the player
/// has read it, so that a start that ends early tells it again at the next.
class SaveNotices {
public:
    /// Both end in the tag of the save format.
    static constexpr const char* DueNoticesKey = "offlineSaveNotices_v9";
    static constexpr const char* ToldSavesKey = "offlineToldSaves_v9";

    /// Word of the player's progress goes only once read, unless far more has piled up unread than any player reads.
    /// Word of other saves stays due, however many the folder holds within `MaxKeptBytes`, until read or until the
    /// save leaves the folder.
    static constexpr size_t MaxProgressDue = 64;
    /// Each list keeps within so many bytes, so that no number of saves in the folder takes the preferences past what
    /// they can keep, with the player's id and the rest of the game's. Past it, word of the other saves told last waits
    /// for a later start, and the saves heard of first are news again.
    static constexpr size_t MaxKeptBytes = 256 * 1024;

    /// Kept in `preferences`, the device's by default.
    explicit SaveNotices(std::shared_ptr<JSON::IJSON> json,
                         std::shared_ptr<ISavePreferences> preferences = ISavePreferences::OfDevice());

    /// Those that the players have not read yet: those of progress first, then those of other saves, each oldest first.
    std::vector<SaveNotice> Due() const;
    /// Stores them at once, by one write, if the preferences can be written. A step back to the same version of a
    /// player's save as one told of already, or with the same figures, is the same loss, and is not told again. Nor is
    /// word of the same file beside the player's, whatever the figures of the save that goes on beside it.
    void Add(const std::vector<SaveNotice>& notices) const;
    void Add(const SaveNotice& notice) const { Add(std::vector{notice}); }
    /// The player has read them. Another save that one tells of is news again only once it has been played again,
    /// or, `isForThisVersion`, to another version of the game, as where this one cannot play it.
    void Read(const std::vector<SaveNotice>& notices, bool isForThisVersion = false) const;
    void Read(const SaveNotice& notice) const { Read(std::vector{notice}); }
    /// The player has read `read`, and `added` are due in their place, by one write: an end of the game between two
    /// would tell the old word with the new.
    void Replace(const std::vector<SaveNotice>& read, const std::vector<SaveNotice>& added) const;

    /// Each notice due of a pair becomes the other, in its place, and those `dropped` go, by one write, to tell what
    /// the same saves hold now. Nothing is read, so nothing becomes told.
    void Refresh(const std::vector<std::pair<SaveNotice, SaveNotice>>& changes,
                 const std::vector<SaveNotice>& dropped = {}) const;

    /// Whether the player has heard of the save of `playerId` as it was when played last at `at`.
    bool IsTold(const std::string& playerId, Base::DateTime at) const;
    /// Keeps that the player has heard of it, in place of what they heard of it before. Another write of the
    /// preferences stores it.
    void MarkTold(const std::string& playerId, Base::DateTime at, bool isForThisVersion = false) const;
    /// Forgets what the player heard of saves other than those of `playerIds`, which are all that the folder holds,
    /// and the word due of those that are no longer there: so neither list is ever longer than the folder's.
    void KeepToldOf(const std::vector<std::string>& playerIds) const;

private:
    /// Keeps that the player has heard of each save that one of `read` tells of, by one write.
    void MarkTold(const std::vector<SaveNotice>& read, bool isForThisVersion) const;
    void StoreDue(const std::vector<SaveNotice>& notices) const;
    /// Sets the notices due, within `MaxKeptBytes`, without storing them.
    void SetDue(std::vector<SaveNotice> notices) const;
    template <class T, class Lines>
    T ReadKept(const char* key, Lines lines) const;
    void SavePreferences() const;

    std::shared_ptr<JSON::IJSON> _json;
    std::shared_ptr<ISavePreferences> _preferences;
};

}  // namespace Qev::Jub::Meta::Protocol
