#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Qev::Jub::Meta::Protocol {

/// The copies that the game put aside from its files rather than write over them, each under the file's name with a
/// kind and a number, as in `save.unusable-2`, and with its digest file beside it where the file had one. Of each
/// kind only the newest few stay, unless an older one is all that is left of what the game going on lacks: each fault
/// met would otherwise leave one more, and fill the disk.
class SetAsideFiles {
public:
    /// Of each file and kind, this many of the newest copies stay.
    static constexpr size_t KeptCount = 3;
    /// The highest number a copy is given. One numbered past it was not put aside by the game, and counting on from it
    /// would overflow: it is passed over, and after it the numbers begin again at 1.
    static constexpr int MaxNumber = 999'999'999;

    struct Aside {
        std::filesystem::path file;
        int number = 0;
    };

    /// Whether a copy, by its text, holds nothing that the game going on lacks, so that it may go.
    using IsOvertaken = std::function<bool(const std::string& text)>;

    /// Copies are put aside from `files`, such as a save and its previous version, under the names of `kinds`. A copy
    /// is read only up to `maxBytes`; a larger one stays.
    SetAsideFiles(std::vector<std::filesystem::path> files, std::vector<std::string> kinds, uintmax_t maxBytes)
        : _files(std::move(files)), _kinds(std::move(kinds)), _maxBytes(maxBytes) {}

    /// The copies put aside from `file` as `kind`, oldest first: each is numbered one above the one before.
    static std::vector<Aside> Of(const std::filesystem::path& file, std::string_view kind);
    /// The name that `PutAside` would give the next copy, which names no file yet.
    static std::filesystem::path NextName(const std::filesystem::path& file, std::string_view kind);
    /// Moves the file, and then its digest, to `aside`, which `NextName` gave. Returns `aside`.
    static std::filesystem::path Move(const std::filesystem::path& file, const std::filesystem::path& aside);
    /// Moves the file and its digest to the next name, and returns it.
    static std::filesystem::path PutAside(const std::filesystem::path& file, std::string_view kind) {
        return Move(file, NextName(file, kind));
    }

    /// Removes the copies of each file and kind but the newest few, and those that hold the same as a file or a copy
    /// that stays, unless `isOvertaken` says that a copy may hold what the game going on lacks.
    void Prune(const IsOvertaken& isOvertaken) const;

private:
    std::vector<std::filesystem::path> _files;
    std::vector<std::string> _kinds;
    uintmax_t _maxBytes;
};

}  // namespace Qev::Jub::Meta::Protocol
