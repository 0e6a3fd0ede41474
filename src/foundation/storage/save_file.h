#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Qev::SaveFileUtility {

/// Writes a new version of a file beside it. Only `Close` puts that in the file's place, in one step, so a crash, an
/// error or an abandoned stream leaves the old version whole. Failures throw `IOException`, and a write that fails
/// removes its temporary file; an abandoned stream leaves it.
class SaveFileStream {
public:
    static constexpr std::string_view TMP_DOT_EXTENSION = ".tmp";
    static constexpr size_t DefaultBufferSize = 4096;

    /// Fails while another stream, in any process, is writing the same path.
    explicit SaveFileStream(std::filesystem::path path, size_t bufferSize = DefaultBufferSize);
    SaveFileStream(const SaveFileStream&) = delete;
    SaveFileStream& operator=(const SaveFileStream&) = delete;
    ~SaveFileStream();

    void Write(std::span<const uint8_t> bytes);
    void Write(std::string_view text);
    /// Makes the new content durable and replaces the target. Repeating it after a success does nothing.
    void Close();

private:
    /// Opens the temporary file, and says whether it made it.
    bool OpenTemporary();
    void Flush();
    void RequireOpen() const;
    void Release();
    [[noreturn]] void Fail(std::string_view action, const std::filesystem::path& path);

    std::filesystem::path _path;
    std::filesystem::path _tmpPath;
    std::string _pending;
    size_t _bufferSize;
    int _descriptor = -1;
    /// Whether the temporary file is this stream's to remove: it holds its lock, or made it where no one can lock.
    bool _ownsTemporary = false;
    bool _isCommitted = false;
};

/// The marked encodings start a file with their byte-order mark.
enum class TextEncoding { Utf8, MarkedUtf8, MarkedUtf16LittleEndian, MarkedUtf16BigEndian };

/// Whole files, written through `SaveFileStream`. Reading a missing file throws `FileNotFoundException`.
struct SaveFile {
    using Path = std::filesystem::path;

    static SaveFileStream Create(const Path& path, size_t bufferSize = SaveFileStream::DefaultBufferSize) {
        return SaveFileStream(path, bufferSize);
    }
    static SaveFileStream CreateText(const Path& path) { return Create(path); }
    static std::ifstream OpenRead(const Path& path);
    /// A stream of UTF-8 that starts after the byte-order mark, if there is one.
    static std::ifstream OpenText(const Path& path);

    static void WriteAllBytes(const Path& path, std::span<const uint8_t> bytes);
    static std::vector<uint8_t> ReadAllBytes(const Path& path);
    static void WriteAllText(const Path& path, std::string_view contents, TextEncoding encoding = TextEncoding::Utf8);
    /// Adds UTF-8 text at the end of a file that is there, durably before it returns. Unlike a whole write it is not
    /// one step: a failure or a crash may leave a part of it. Follows no link.
    static void AppendText(const Path& path, std::string_view text);
    /// A byte-order mark in the file overrides `encoding`. A file of more than `maxBytes` throws
    /// `InvalidDataException`.
    static std::string ReadAllText(const Path& path, TextEncoding encoding = TextEncoding::Utf8,
                                   size_t maxBytes = SIZE_MAX);
};

}  // namespace Qev::SaveFileUtility
