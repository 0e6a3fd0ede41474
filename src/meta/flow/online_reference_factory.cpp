#include "meta/flow/online_reference_factory.h"

#include "base/file.h"
#include "base/md5.h"
#include "content/database/lz4/container.h"
#include "content/database/reference.h"
#include "delivery/files/etagged_files.h"
#include "engine/device/folders.h"

namespace Qev::Qaz::Meta {
namespace {

std::filesystem::path CachePathOf(const std::string& url) {
    return Engine::Folders::temporaryCache() / (Base::Md5Hex(url) + "_" + url.substr(url.rfind('/') + 1));
}

/// Leaves both forms in the data folder, for whoever has to look into a content problem.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed) {
    Base::File::WriteAllBytes(Engine::Folders::persistentData() / "packed.txt", packed);
    std::vector<uint8_t> plain = LZ4::LZ4Decoder::Decode(packed);
    Base::File::WriteAllBytes(Engine::Folders::persistentData() / "unpacked.txt", plain);
    return plain;
}

Async::Task<std::shared_ptr<const Reference::IReference>> Download(
    std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> files, ABTestingMap abTesting) {
    const std::string& url = abTesting.At("reference_binary");
    const std::filesystem::path file = CachePathOf(url);
    co_await DownloadableFiles::CheckAndDownloadETagged(files, url, file);
    std::vector<uint8_t> bytes = Base::File::ReadAllBytes(file);
    if (OnlineReferenceFactory::StartsWithZV(bytes, 0)) bytes = Unpack(bytes);
    // Parsing gets a frame of its own.
    co_await Async::NextFrame();
    co_return Reference::Reference::CreateFromBytes(bytes, true);
}

}  // namespace

Async::Task<std::shared_ptr<const Reference::IReference>> OnlineReferenceFactory::Create(
    const ABTestingMap& abTesting) const {
    return Download(_files, abTesting);
}

bool OnlineReferenceFactory::StartsWithZV(std::span<const uint8_t> bytes, std::size_t offset) {
    return bytes.size() >= offset + 2 && bytes[offset] == 'Z' && bytes[offset + 1] == 'V';
}

}  // namespace Qev::Qaz::Meta
