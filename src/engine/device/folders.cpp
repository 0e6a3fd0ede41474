#include "engine/device/folders.h"

#include "base/errors.h"
#include "engine/device/console.h"
#include "engine/device/preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Engine {
namespace fs = std::filesystem;
namespace {

std::mutex rootMutex;
fs::path chosenRoot;
/// The lock that this process holds on its data folder, if it holds one.
FolderLock* heldLock = nullptr;

/// A folder's descriptor once it is locked, or why it cannot be locked.
struct Locking {
    int descriptor = -1;
    std::string failure;
};

/// Opens and locks a folder. A failure, as when another game holds it (`busy` says so then), of a network folder
/// without a lock service, or of one that another user keeps from the game, is told in the result: the player can mend
/// each and try again.
Locking OpenLocked(const fs::path& folder, const std::string& busy) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return {.failure = "Cannot open the folder " + folder.string() + ": " + std::strerror(errno) +
                           "; let the game read and write it, or name another folder with --data-dir"};
    }
    int error = 0;
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && (error = errno) == EINTR) {
    }
    if (error == 0) return {.descriptor = descriptor};
    close(descriptor);
    if (error == EWOULDBLOCK) return {.failure = busy};
    return {.failure = "Cannot lock the folder " + folder.string() + ": " + std::strerror(error) +
                       "; name a folder on a disk that can lock with --data-dir"};
}

/// What a game says when another one holds its folder.
std::string InUse(const fs::path& folder) {
    return "Another game is open on the folder " + folder.string() +
           "; close it and try again, or name another folder with --data-dir to play a second game";
}

/// By the XDG rules a relative path is ignored.
fs::path UserFolder(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value && value[0] == '/') return fs::path(value) / "tillhouse";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') throw Base::IOException("There is no home folder; name one with --data-dir.");
    return fs::path(home) / underHome / "tillhouse";
}

/// The data folder's name, which need not be there yet.
fs::path DataFolderName(const fs::path& root) {
    return root.empty() ? UserFolder("XDG_DATA_HOME", ".local/share") : root / "data";
}

/// Whether `inner` is `outer` or lies within it, every link on the way followed.
bool IsWithin(const fs::path& outer, const fs::path& inner) {
    std::error_code error;
    const fs::path whole = fs::weakly_canonical(outer, error);
    if (error) return false;
    const fs::path part = fs::weakly_canonical(inner, error);
    if (error) return false;
    const auto isEmpty = [](const fs::path& name) { return name.empty(); };
    std::vector<fs::path> wholeNames(whole.begin(), whole.end()), partNames(part.begin(), part.end());
    std::erase_if(wholeNames, isEmpty);
    std::erase_if(partNames, isEmpty);
    return wholeNames.size() <= partNames.size() && std::equal(wholeNames.begin(), wholeNames.end(), partNames.begin());
}

fs::path EnsurePrivateFolder(fs::path folder) {
    std::error_code error;
    if (fs::create_directories(folder, error)) fs::permissions(folder, fs::perms::owner_all, error);
    if (!error) return folder;
    // The system's words name the failure, not what stands in the way, which the player is to move.
    std::error_code ignored;
    if (fs::is_symlink(folder, ignored) && !fs::exists(folder, ignored)) {
        throw Base::IOException("Cannot create " + folder.string() + ": it is a link to " +
                                fs::read_symlink(folder, ignored).string() + ", which is not there");
    }
    throw Base::IOException("Cannot create " + folder.string() + ": " + error.message());
}

/// Makes the cache. It is the game's alone and holds nothing that cannot be had again, so whatever stands in its place
/// that is no folder, nor a link to one, is set aside rather than keep the game from starting.
fs::path MakeCache(const fs::path& folder) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(folder, error)) && !fs::is_directory(folder, error)) {
        const fs::path aside = folder.string() + ".aside";
        Console::LogWarning(folder.string() + " is no folder; it is set aside as " + aside.string() + ".");
        fs::remove_all(aside, error);
        fs::rename(folder, aside, error);
        if (error) throw Base::IOException("Cannot set aside " + folder.string() + ": " + error.message());
    }
    return EnsurePrivateFolder(folder);
}

}  // namespace

fs::path Folders::persistentData() {
    const fs::path root = Folders::root();
    const fs::path folder = EnsurePrivateFolder(DataFolderName(root));
    const std::lock_guard lock(rootMutex);
    if (heldLock) heldLock->Follow(folder);
    return folder;
}

fs::path Folders::temporaryCache() {
    const fs::path root = Folders::root();
    const fs::path folder = root.empty() ? UserFolder("XDG_CACHE_HOME", ".cache") : root / "cache";
    std::optional<fs::path> inData;
    try {
        inData = DataFolderName(root) / "cache";
    } catch (const Base::IOException&) {
        // Without a data folder there is nothing to keep out of the cache, and no other place for it.
        return MakeCache(folder);
    }
    // What the cache holds may be deleted, so it never holds the saves: a cache named as the data folder, or as one
    // around it, or linked to it, is a folder within the data folder instead.
    if (IsWithin(folder, inData->parent_path())) return MakeCache(*inData);
    try {
        return MakeCache(folder);
    } catch (const Base::IOException& failure) {
        // Nor is a cache that cannot be made, on a disk that is full or read-only, a reason not to play.
        Console::LogWarning(failure.message() + "; the cache is kept in " + inData->string() + " instead.");
        return MakeCache(*inData);
    }
}

void Folders::SetRoot(const fs::path& root) {
    const std::lock_guard lock(rootMutex);
    chosenRoot = root.empty() ? root : fs::absolute(root);
}

fs::path Folders::root() {
    const std::lock_guard lock(rootMutex);
    return chosenRoot;
}

FolderLock::FolderLock(const fs::path& folder) : _folder(folder) {
    const Locking locking = OpenLocked(folder, InUse(folder));
    _descriptor = locking.descriptor;
    if (_descriptor < 0) Console::LogWarning(locking.failure);
    const std::lock_guard lock(rootMutex);
    heldLock = this;
}

bool FolderLock::isHeld() const {
    const std::lock_guard lock(rootMutex);
    return _descriptor >= 0;
}

void FolderLock::Require() {
    {
        const std::lock_guard lock(rootMutex);
        if (!heldLock || heldLock->_descriptor >= 0) return;
        const Locking locking = OpenLocked(heldLock->_folder, InUse(heldLock->_folder));
        if (locking.descriptor < 0) throw Base::IOException(locking.failure);
        heldLock->_descriptor = locking.descriptor;
    }
    // What was read before belongs to the game that held the folder then, which may have changed it since: the next
    // save would write that over.
    Preferences::Reload();
}

bool FolderLock::permitsWriting() {
    const std::lock_guard lock(rootMutex);
    return !heldLock || heldLock->_descriptor >= 0;
}

FolderLock::~FolderLock() {
    {
        const std::lock_guard lock(rootMutex);
        if (heldLock == this) heldLock = nullptr;
    }
    if (_descriptor >= 0) close(_descriptor);
}

void FolderLock::Follow(const fs::path& folder) {
    // One that was never held is taken by `Require`.
    if (folder != _folder || _descriptor < 0) return;
    struct stat held {};
    struct stat named {};
    if (fstat(_descriptor, &held) == 0 && stat(folder.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
        return;
    }
    // The folder was moved or removed while the game ran, and one made in its place. Another game may have it.
    const Locking replacement = OpenLocked(folder, "Another game has opened the folder " + folder.string() +
                                                       ", which took the place of the one this game opened");
    if (replacement.descriptor < 0) throw Base::IOException(replacement.failure);
    close(std::exchange(_descriptor, replacement.descriptor));
    Console::LogWarning("The folder " + folder.string() +
                        " was replaced while the game ran; the game holds the new one.");
}

TemporaryFolders::TemporaryFolders() : _previousRoot(Folders::root()) {
    std::string pattern = (fs::temp_directory_path() / "tillhouse-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw Base::IOException("Cannot create the temporary folder " + pattern);
    _root = pattern;
    Folders::SetRoot(_root);
}

TemporaryFolders::~TemporaryFolders() {
    Folders::SetRoot(_previousRoot);
    std::error_code ignored;
    fs::remove_all(_root, ignored);
}

}  // namespace Engine
