#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "meta/flow/support/startup_sources.h"

namespace Qev::DownloadableFiles {
class IDownloadableFilesFactory;
}

namespace Qev::Qaz::Meta {

/// Downloads the content database that an A/B variant names, unless the cached copy is still the server's.
class OnlineReferenceFactory {
public:
    explicit OnlineReferenceFactory(std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> files)
        : _files(std::move(files)) {}

    Async::Task<std::shared_ptr<const Reference::IReference>> Create(const ABTestingMap& abTesting) const;
    /// Whether the data at `offset` begins as a packed file does.
    static bool StartsWithZV(std::span<const uint8_t> bytes, std::size_t offset);

private:
    std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> _files;
};

}  // namespace Qev::Qaz::Meta
