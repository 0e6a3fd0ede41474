/*
 * Copies the download totals from the provider into two properties once a second, and derives the
 * downloading flag from the total to fetch.
 */
#include "app/shell/status/loading.h"

#include "delivery/content_bootstrap.h"

namespace Qev::Qaz::UI {

LoadingViewModel::LoadingViewModel(std::shared_ptr<Zov::IAssetDownloadProgressProvider> assetDownloadProgressProvider) {
    const auto poll = [this, provider = std::move(assetDownloadProgressProvider)] {
        const Zov::CollectionDownloadProgress progress = provider->GetProgress();
        _bytesToDownload.Set(progress.bytesToDownload);
        _bytesDownloaded.Set(progress.bytesDownloaded);
    };
    // The poll captures a bare this, so the subscription must end with the view model.
    Rx::Interval(Base::TimeSpan::FromSeconds(1)).Subscribe(poll).AddTo(*this);
}

Rx::Observable<bool> LoadingViewModel::downloading() const {
    return _bytesToDownload.Select([](int64_t bytes) { return bytes > 0; });
}

}  // namespace Qev::Qaz::UI
