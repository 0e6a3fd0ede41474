#pragma once

#include <filesystem>

namespace Engine {

/// Where the game keeps its files. Each folder is created, private to the user, when it is asked for.
class Folders {
public:
    /// "$XDG_DATA_HOME/tillhouse".
    static std::filesystem::path persistentData();
    /// "$XDG_CACHE_HOME/tillhouse", unless that is the data folder or holds it, or cannot be made: then "cache" within
    /// the data folder.
    static std::filesystem::path temporaryCache();

    /// Puts both under one folder, as "data" and "cache". An empty path goes back to the user's folders.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path root();
};

/// Keeps other processes from taking the same folder for as long as it lives. The system lets go of it when the process
/// ends, however it ends, so nothing is left behind that blocks the next start. The lock is held on the folder itself,
/// so that nothing in it can stand in its way. While it lives, `Folders::persistentData` checks that the folder at that
/// name is still the one held: one made in the place of a folder moved or removed is locked in turn, and refused when
/// another game holds it.
class FolderLock {
public:
    /// Changes nothing in the folder. One that another process holds, that cannot be locked at all, as a network folder
    /// without a lock service, or that the game may not open, as another user's, is not held until `Require` succeeds:
    /// the program can then tell the player in a window, and try again. Until then the preferences are not written.
    explicit FolderLock(const std::filesystem::path& folder);

    /// Locks the data folder that the lock could not lock when it was made, before anything is written there, and has
    /// the preferences read again, as another game may have written them since. Throws
    /// `IOException`, naming why and the way out, when it still cannot, as while another game has it. Does nothing
    /// while no lock lives, or it holds.
    static void Require();
    /// Whether the data folder may be written now: no lock lives, as in a tool, or the one that lives holds the folder.
    static bool permitsWriting();
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Holds the folder now at the name of the one held, if another folder stands there. Throws like the constructor.
    void Follow(const std::filesystem::path& folder);

    /// Whether the folder is locked now. A program that never held it never played, however it was closed.
    bool isHeld() const;

private:
    std::filesystem::path _folder;
    int _descriptor = -1;
};

/// Points `Folders` at a new, empty folder, and deletes that folder when it goes.
class TemporaryFolders {
public:
    TemporaryFolders();
    ~TemporaryFolders();
    TemporaryFolders(const TemporaryFolders&) = delete;
    TemporaryFolders& operator=(const TemporaryFolders&) = delete;

    const std::filesystem::path& root() const { return _root; }

private:
    std::filesystem::path _root;
    std::filesystem::path _previousRoot;
};

}  // namespace Engine
