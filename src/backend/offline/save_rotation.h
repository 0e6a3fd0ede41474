#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "backend/offline/digested_file.h"
#include "backend/offline/save_notices.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Jub::Meta::Protocol {

/// A save and the version before it, each with its digests, which tell which of the two was written last and whether
/// a file is a version that the game wrote.
class SaveRotation {
public:
    static constexpr const char* PreviousExtension = ".previous";

    enum class Source { None, Save, Previous };

    /// What the digests say of a file read.
    struct Check {
        /// Why its digest cannot vouch for it, if it cannot.
        std::optional<std::string> doubt;
        /// What the player is to hear of that doubt: a digest that is missing or cannot be read tells nothing of the
        /// file.
        std::optional<SaveNotice::Kind> told;
        /// Whether a digest names the file's content, or the file is of a build that wrote no digests, or is a whole
        /// version other than the one stamped.
        bool isVouched = true;
        /// Whether the other file is the version that this one replaced, by this one's digest, or is not there.
        bool isOtherBefore = true;
        /// Why the file is no version that its digest names, though that digest can be read; only a whole file of
        /// another version than the one stamped there, such as a copy put in its place, is no damage.
        std::optional<std::string> mismatch;
        /// What the version named first held, where its digest says.
        std::optional<DigestedFile::Stamp> stamp;
    };

    explicit SaveRotation(std::filesystem::path save);

    const std::filesystem::path& save() const { return _save.path(); }
    const std::filesystem::path& previous() const { return _previous.path(); }
    const DigestedFile& FileOf(Source source) const { return source == Source::Save ? _save : _previous; }
    static Source OtherOf(Source source) { return source == Source::Save ? Source::Previous : Source::Save; }

    /// Whether the previous version was written after the save, as when the two files were swapped by hand.
    bool IsPreviousNewer(JSON::IJSON& json) const;
    /// What the digests say of `text`, read from `source`.
    Check Vouch(Source source, const std::string& text) const;
    /// Whether a file whose digest names another version, and which does not decode whole, is a whole file of another
    /// version than that one all the same, as one of a newer version of the game may be: it differs from the stamp in
    /// more than one of the times, which one damaged stretch of the file cannot change.
    static bool IsOtherVersion(const DigestedFile::Stamp& read, const std::optional<DigestedFile::Stamp>& stamped);

private:
    DigestedFile _save;
    DigestedFile _previous;
};

}  // namespace Qev::Jub::Meta::Protocol
