#pragma once

#include <cstdint>

#include "base/rx/rx.h"
#include "foundation/di/with_composite_disposable.h"

namespace Qev::Zov {
class IAssetDownloadProgressProvider;
}

namespace Qev::Qaz::UI {

/// The screen that shows while the meta game loads.
class LoadingViewModel final : public WithCompositeDisposable {
public:
    LoadingViewModel() = default;
    /// Asks for the progress of the downloads once a second.
    explicit LoadingViewModel(std::shared_ptr<Zov::IAssetDownloadProgressProvider> assetDownloadProgressProvider);

    Rx::ReadOnlyProperty<int64_t> bytesDownloaded() const { return _bytesDownloaded; }
    Rx::ReadOnlyProperty<int64_t> bytesToDownload() const { return _bytesToDownload; }
    Rx::Observable<bool> downloading() const;

private:
    Rx::Property<int64_t> _bytesDownloaded;
    Rx::Property<int64_t> _bytesToDownload;
};

}  // namespace Qev::Qaz::UI
