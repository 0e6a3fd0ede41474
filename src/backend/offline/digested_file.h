#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Qev::Jub::Meta::Protocol {

/// A file with a digest file beside it that vouches for its content. The digest file holds the digest of the file's
/// content first, then those of the versions before it, so that a write cut short between the two files leaves the
/// file good. A last line may stamp the version named first with what it held, so that a whole file of another
/// version, such as a copy put in its place, can be told from a damaged one.
class DigestedFile {
public:
    /// When the game of a version began and was played last, in milliseconds since 1970, and its time played.
    struct Stamp {
        int64_t creationTime = 0;
        int64_t lastRequestTime = 0;
        int64_t totalTimeInGame = 0;

        bool operator==(const Stamp&) const = default;
    };

    /// Beside the file, which gives its name.
    static constexpr const char* Extension = ".digest";
    /// A digest file is three lines. A larger one is garbled, and is not read.
    static constexpr uintmax_t MaxDigestBytes = 4 << 10;

    /// What the digest file says of the file.
    struct Digests {
        enum class Kind { Whole, Missing, Unreadable, Garbled };

        Kind kind = Kind::Whole;
        /// The lines that are digests.
        std::vector<std::string> known;
        /// Why the file cannot be checked, unless it is whole.
        std::string why;
        /// Of the version named first, where a stamp was written.
        std::optional<Stamp> stamp;
    };

    /// A file of no more than `maxBytes`: a far larger one is damaged, and reading it would keep the game waiting.
    DigestedFile(std::filesystem::path file, uintmax_t maxBytes) : _file(std::move(file)), _maxBytes(maxBytes) {}

    const std::filesystem::path& path() const { return _file; }
    std::filesystem::path digestPath() const { return DigestPathOf(_file); }
    static std::filesystem::path DigestPathOf(const std::filesystem::path& file) { return file.string() + Extension; }

    Digests ReadDigests() const;
    /// The digest of the file's content, unless it cannot be read.
    std::optional<std::string> DigestOfContent() const;
    /// Whether something stands at the file's name, if only a link to nowhere.
    bool IsThere() const;

    /// Names `text` first in the digest file, before the versions that it names already, with its stamp. `follows` is
    /// the version that the file's new one replaces, when the file's own digests may not name it.
    void WriteDigests(std::string_view text, const std::optional<Stamp>& stamp,
                      const std::optional<std::string>& follows = {}) const;
    /// Writes `digests` as the digest file, newest first, in place of what it held: for a file whose versions are named
    /// by their writer.
    void WriteDigestList(const std::vector<std::string>& digests) const;
    /// Writes the digest and then the file. A failure leaves the digests as they were, where it can.
    void Write(std::string_view text, const std::optional<Stamp>& stamp,
               const std::optional<std::string>& follows = {}) const;

    /// Whether `first` comes before `second` in a digest file's list of versions, newest first.
    static bool IsListedBefore(const std::vector<std::string>& known, const std::string& first,
                               const std::string& second);

private:
    std::filesystem::path _file;
    uintmax_t _maxBytes;
};

}  // namespace Qev::Jub::Meta::Protocol
