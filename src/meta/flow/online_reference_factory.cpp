#include "meta/flow/online_reference_factory.h"

#include "base/encoding.h"
#include "base/file.h"
#include "base/format.h"
#include "base/md5.h"
#include "content/authoring/checks.h"
#include "content/database/lz4/container.h"
#include "content/database/reference.h"
#include "delivery/files/etagged_files.h"
#include "engine/assets/resources.h"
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
    ReferencePtr content = Reference::Reference::CreateFromBytes(bytes, true);
    // What the content compiler refuses would open, and then go wrong in play.
    if (const Content::Problems problems = Content::CheckRecords(*content); !problems.empty()) {
        throw Base::InvalidDataException(
            Base::Format("The content would go wrong in play ({0} problems): {1}", problems.size(), problems.front()));
    }
    co_return content;
}

std::string DigestOf(const std::vector<uint8_t>& bytes) {
    return Base::Md5Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

/// Whether the kept copy is whole and as it was written: its tag holds the digest of its bytes.
bool IsKeptSound(const std::filesystem::path& kept, std::string_view digest) {
    const std::filesystem::path tag = TagPathOf(kept);
    return Base::File::Exists(kept) && Base::File::Exists(tag) && Base::File::ReadAllText(tag) == digest &&
           DigestOf(ReadCached(kept)) == digest;
}

/// Copies the served file that has just opened, unless the kept copy holds the same bytes already: a server may
/// change its content without a new tag, or give none. The copy is whole or not there: the file to fall back on must
/// not be the one that the end of the program cut.
void Keep(const std::filesystem::path& file) {
    const std::filesystem::path kept = OnlineReferenceFactory::KeptPath(), keptTag = TagPathOf(kept);
    const std::vector<uint8_t> bytes = Base::File::ReadAllBytes(file);
    const std::string digest = DigestOf(bytes);
    if (IsKeptSound(kept, digest)) return;
    const std::filesystem::path part = kept.string() + ".part";
    Base::File::Delete(keptTag);
    Base::File::WriteAllBytes(part, bytes);
    Base::File::Move(part, kept);
    Base::File::WriteAllText(keptTag, digest);
}

/// A kept copy that the disk has changed since it was written would be believed, a price or an amount with it.
Async::Task<ReferencePtr> OpenKept() {
    const std::filesystem::path kept = OnlineReferenceFactory::KeptPath(), tag = TagPathOf(kept);
    if (!Base::File::Exists(tag) || !IsKeptSound(kept, Base::File::ReadAllText(tag)))
        throw Base::InvalidDataException("The kept content is not as it was written.");
    co_return co_await Open(kept, false);
}

Async::Task<ReferencePtr> Download(FilesPtr files, std::string url, bool keepsCopies) {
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

ReferencePtr OpenShipped(const std::string& resource) {
    std::optional<std::string> bytes = Engine::Resources::LoadText(resource);
    if (!bytes) Engine::Resources::ThrowMissing(resource);
    return Reference::Reference::CreateFromBytes(Base::AsBytes(*bytes), true);
}

/// The served content, or what stands in for it when the game cannot use it.
Async::Task<ReferencePtr> TakeUp(FilesPtr files, std::string url, std::string shipped,
                                 std::shared_ptr<Delivery::RefusedContent> refusals, bool keepsCopies) {
    using Delivery::RefusedContent;
    const Async::Task<ReferencePtr> served = Download(files, url, keepsCopies);
    co_await served.Settled();
    if (served.IsSucceeded()) {
        try {
            Keep(CachePathOf(url));
        } catch (const std::exception&) {
            // The content is at hand all the same; only a later fall-back is older.
            Engine::Console::LogWarning("The content that opened could not be kept: " +
                                        Base::MessageOf(std::current_exception()));
        }
        co_return served.Result();
    }
    const Delivery::ContentFailure cause = Delivery::ContentFailureOf(served.error());
    if (cause == Delivery::ContentFailure::None) std::rethrow_exception(served.error());
    Engine::Console::LogWarning(
        Base::Format("The content that {0} serves {1}: {2}", url,
                     cause == Delivery::ContentFailure::Undelivered ? "did not come" : "cannot be used",
                     Base::MessageOf(served.error())));

    if (Base::File::Exists(OnlineReferenceFactory::KeptPath())) {
        const Async::Task<ReferencePtr> kept = OpenKept();
        co_await kept.Settled();
        if (kept.IsSucceeded()) {
            refusals->Refuse({RefusedContent::Part::Content, RefusedContent::StandIn::LastKept, cause});
            co_return kept.Result();
        }
        Engine::Console::LogWarning("The content kept from an earlier start cannot be used either: " +
                                    Base::MessageOf(kept.error()));
    }
    if (shipped.empty()) std::rethrow_exception(served.error());
    ReferencePtr own = OpenShipped(shipped);
    refusals->Refuse({RefusedContent::Part::Content, RefusedContent::StandIn::Shipped, cause});
    co_return own;
}

}  // namespace

Async::Task<ReferencePtr> OnlineReferenceFactory::Create(const ABTestingMap& abTesting) const {
    return TakeUp(_files, abTesting.At("reference_binary"), _shippedContent, _refusals,
                  SkipConstants::isEnabledExceptionStore());
}

std::filesystem::path OnlineReferenceFactory::KeptPath() { return Engine::Folders::temporaryCache() / "kept_content"; }

bool OnlineReferenceFactory::StartsWithZV(std::span<const uint8_t> bytes, std::size_t offset) {
    return bytes.size() >= offset + 2 && bytes[offset] == 'Z' && bytes[offset + 1] == 'V';
}

}  // namespace Qev::Qaz::Meta
