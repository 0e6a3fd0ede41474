#include "meta/flow/online_reference_factory.h"

#include "base/file.h"
#include "base/format.h"
#include "base/md5.h"
#include "content/database/lz4/container.h"
#include "content/database/reference.h"
#include "delivery/files/etagged_files.h"
#include "engine/device/console.h"
#include "engine/device/folders.h"
#include "foundation/platform/skip_constants.h"

namespace Qev::Qaz::Meta {
namespace {

using ReferencePtr = std::shared_ptr<const Reference::IReference>;
using FilesPtr = std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory>;

/// The digest tells the addresses apart; the end of the address is there for whoever looks into the folder, cut
/// short enough that a file name can hold it with the digest and the endings of a download.
std::filesystem::path CachePathOf(const std::string& url) {
    constexpr size_t MostNameBytes = 100;
    std::string_view name = std::string_view(url).substr(url.rfind('/') + 1);
    if (name.size() > MostNameBytes) {
        size_t end = MostNameBytes;
        while (end > 0 && (static_cast<uint8_t>(name[end]) & 0xC0) == 0x80) --end;
        name = name.substr(0, end);
    }
    return Engine::Folders::temporaryCache() / (Base::Md5Hex(url) + "_" + std::string(name));
}

std::filesystem::path TagPathOf(const std::filesystem::path& file) { return file.string() + ".tag"; }

/// With `keepsCopies`, leaves both forms in the data folder, for whoever has to look into a content problem.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed, bool keepsCopies) {
    const std::filesystem::path folder = Engine::Folders::persistentData();
    if (keepsCopies) Base::File::WriteAllBytes(folder / "packed.txt", packed);
    std::vector<uint8_t> plain = LZ4::LZ4Decoder::Decode(packed, OnlineReferenceFactory::MaxContentBytes);
    if (keepsCopies) Base::File::WriteAllBytes(folder / "unpacked.txt", plain);
    return plain;
}

std::vector<uint8_t> ReadCached(const std::filesystem::path& file) {
    const auto size = std::filesystem::file_size(file);
    if (size > OnlineReferenceFactory::MaxContentBytes) {
        throw Base::InvalidDataException(Base::Format("The content file {0} has {1} bytes, more than the {2} allowed.",
                                                      file.string(), size, OnlineReferenceFactory::MaxContentBytes));
    }
    return Base::File::ReadAllBytes(file);
}

Async::Task<ReferencePtr> Open(std::filesystem::path file, bool keepsCopies) {
    std::vector<uint8_t> bytes = ReadCached(file);
    if (OnlineReferenceFactory::StartsWithZV(bytes, 0)) bytes = Unpack(bytes, keepsCopies);
    // Parsing gets a frame of its own.
    co_await Async::NextFrame();
    co_return Reference::Reference::CreateFromBytes(bytes, true);
}

Async::Task<ReferencePtr> Download(FilesPtr files, ABTestingMap abTesting, bool keepsCopies) {
    const std::string& url = abTesting.At("reference_binary");
    const std::filesystem::path file = CachePathOf(url);
    co_await DownloadableFiles::CheckAndDownloadETagged(files, url, file);
    const Async::Task<ReferencePtr> cached = Open(file, keepsCopies);
    co_await cached.Settled();
    if (cached.IsSucceeded()) co_return cached.Result();

    // Its tag would keep a damaged copy for good.
    Engine::Console::LogWarning(Base::Format("The content file {0} does not open, so it is fetched once more: {1}",
                                             file.string(), Base::MessageOf(cached.error())));
    Base::File::Delete(TagPathOf(file));
    Base::File::Delete(file);
    co_await DownloadableFiles::DownloadETagged(files, url, file);
    co_return co_await Open(file, keepsCopies);
}

}  // namespace

Async::Task<ReferencePtr> OnlineReferenceFactory::Create(const ABTestingMap& abTesting) const {
    return Download(_files, abTesting, SkipConstants::isEnabledExceptionStore());
}

bool OnlineReferenceFactory::StartsWithZV(std::span<const uint8_t> bytes, std::size_t offset) {
    return bytes.size() >= offset + 2 && bytes[offset] == 'Z' && bytes[offset + 1] == 'V';
}

}  // namespace Qev::Qaz::Meta
