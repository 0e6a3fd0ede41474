#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "delivery/refused_content.h"
#include "meta/flow/support/startup_sources.h"

namespace Qev::DownloadableFiles {
class IDownloadableFilesFactory;
}

namespace Qev::Qaz::Meta {

/// Downloads the content database that an A/B variant names, unless the cached copy is still the server's. A cached
/// copy that does not open is fetched once more. For a developer who asks for exception dumps, a packed file is also
/// left in the data folder, packed and unpacked.
///
/// Served content that the game cannot use (damaged, of another version, or with values that the game refuses), or
/// that the server answered for and did not deliver (an error status, a redirect refused, an answer too slow), is set
/// aside for the content that last opened, kept beside the cache, or else for the content that came with the game,
/// and the refusal is noted for the player with its cause. A server that cannot be reached or trusted, and a device
/// that cannot store the file, still fail.
class OnlineReferenceFactory {
public:
    /// `shippedContent` names the resource of the content that came with the game; empty when there is none.
    explicit OnlineReferenceFactory(std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> files,
                                    std::string shippedContent = {},
                                    std::shared_ptr<Delivery::RefusedContent> refusals = {})
        : _files(std::move(files)),
          _shippedContent(std::move(shippedContent)),
          _refusals(refusals ? std::move(refusals) : std::make_shared<Delivery::RefusedContent>()) {}

    Async::Task<std::shared_ptr<const Reference::IReference>> Create(const ABTestingMap& abTesting) const;
    /// Whether the data at `offset` begins as a packed file does.
    static bool StartsWithZV(std::span<const uint8_t> bytes, std::size_t offset);

    /// The longest content file, packed or unpacked: hundreds of times the game's own.
    static constexpr size_t MaxContentBytes = size_t{32} << 20;

    /// The copy of the served content that last opened.
    static std::filesystem::path KeptPath();

private:
    std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> _files;
    std::string _shippedContent;
    std::shared_ptr<Delivery::RefusedContent> _refusals;
};

}  // namespace Qev::Qaz::Meta
