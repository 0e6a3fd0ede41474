#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "meta/flow/support/startup_sources.h"

namespace Qev::DownloadableFiles {
class IDownloadableFilesFactory;
}

namespace Qev::Qaz::Meta {

/// Downloads the content database that an A/B variant names, unless the cached copy is still the server's. A cached
/// copy that does not open is fetched once more. For a developer who asks for exception dumps, a packed file is also
/// left in the data folder, packed and unpacked.
class OnlineReferenceFactory {
public:
    explicit OnlineReferenceFactory(std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> files)
        : _files(std::move(files)) {}

    Async::Task<std::shared_ptr<const Reference::IReference>> Create(const ABTestingMap& abTesting) const;
    /// Whether the data at `offset` begins as a packed file does.
    static bool StartsWithZV(std::span<const uint8_t> bytes, std::size_t offset);

    /// The longest content file, packed or unpacked: hundreds of times the game's own.
    static constexpr size_t MaxContentBytes = size_t{32} << 20;

private:
    std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> _files;
};

}  // namespace Qev::Qaz::Meta
