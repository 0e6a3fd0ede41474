#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "meta/flow/support/startup_sources.h"

namespace Qev::DownloadableFiles {
class IDownloadableFilesFactory;
}

namespace Qev::Qaz::Meta {

/// Downloads the content database that an A/B variant names, unless the cached copy is still the server's. A cached
/// copy that does not open is fetched once more.
class OnlineReferenceFactory {
public:
    /// Asked at each load whether a packed file is also left in the data folder, packed and unpacked.
    using KeepsCopies = std::function<bool()>;

    explicit OnlineReferenceFactory(std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> files,
                                    KeepsCopies keepsCopies = nullptr)
        : _files(std::move(files)), _keepsCopies(std::move(keepsCopies)) {}

    Async::Task<std::shared_ptr<const Reference::IReference>> Create(const ABTestingMap& abTesting) const;
    /// Whether the data at `offset` begins as a packed file does.
    static bool StartsWithZV(std::span<const uint8_t> bytes, std::size_t offset);

    /// The longest content file, packed or unpacked: hundreds of times the game's own.
    static constexpr size_t MaxContentBytes = size_t{32} << 20;

private:
    std::shared_ptr<DownloadableFiles::IDownloadableFilesFactory> _files;
    KeepsCopies _keepsCopies;
};

}  // namespace Qev::Qaz::Meta
