/*
 * Shows a video through one of two SDKs, and turns the SDK's events into a task that gives a
 * status and the time taken. Both presenters listen for the ending before they ask for the video,
 * so an ending raised during that call is not lost. If no video is available they answer at once.
 * The waits use a token of the presenter's own lifetime.
 */
#include "meta/models/ad_presenters.h"

#include "base/async/streams.h"
#include "foundation/preferences/local_client_prefs.h"
#include "services/sdk/build_info.h"

namespace Qev::Jub::Meta::Model {
namespace {

constexpr auto TestDeviceKey = "TOLVANE_PREFS_ID";
constexpr float SoundFadeSeconds = .5f;

/// The first of `endings`, with the time that has passed until then.
Async::Task<SingleVideoResult> Watch(const Rx::Observable<SingleVideoStatus>& endings,
                                     const Async::CancellationToken& token) {
    // The clock starts when `Watch` is called, before the SDK is asked to show anything, so the
    // time includes the opening of the video.
    const auto timed = [start = Base::UtcNow()](SingleVideoStatus status) {
        return SingleVideoResult{status, Base::UtcNow() - start};
    };
    return Async::FirstValue(endings.Select(timed), token);
}

}  // namespace

void TestDeviceMarker::Enable() { _prefs->SetBool(TestDeviceKey, true); }
void TestDeviceMarker::Disable() { _prefs->SetBool(TestDeviceKey, false); }
bool TestDeviceMarker::IsEnable() const { return _prefs->GetBool(TestDeviceKey); }

AdNetworkVideoPresenter::AdNetworkVideoPresenter(IMetaCallbacks& callbacks, const std::string& userId,
                                                 const std::string& apiKey, ITestDeviceMarker& testDeviceMarker,
                                                 std::shared_ptr<IAdNetworkSdk> sdk,
                                                 std::shared_ptr<ISoundPause> soundPause)
    : _sdk(std::move(sdk)), _soundPause(std::move(soundPause)) {
    testDeviceMarker.Prepare();
    Qaz::AdNetworkUtils::SetAdvertiserTrackingEnabled(true);
    _sdk->SetUserId(userId);
    _sdk->Init(apiKey);
    // `callbacks` is held by reference and has to outlive the subscription, which is tied to this
    // presenter.
    _sdk->onAvailabilityChanged.Subscribe([&callbacks] { callbacks.NotifyChanged(); }).AddTo(*this);
}

void AdNetworkVideoPresenter::MuteSoundDuring(const Async::Task<>& video) const {
    if (!_soundPause) return;
    _soundPause->Pause(SoundFadeSeconds);
    // Captures the sound pause itself and not `this`, so resuming does not need the presenter.
    video.OnCompleted([soundPause = _soundPause] { soundPause->Resume(SoundFadeSeconds); });
}

Async::Task<SingleVideoResult> AdNetworkVideoPresenter::Show(std::string placement) {
    // A capped placement gives the same status as a missing video.
    if (!IsAvailable() || IsCapped(placement)) return Async::FromResult(SingleVideoResult{SingleVideoStatus::Error});
    const auto failed = _sdk->onShowFailed.Select([] { return SingleVideoStatus::Error; });
    const auto closed = _sdk->onClosed.Select([] { return SingleVideoStatus::Ok; });
    // Whichever event comes first decides the status; the other is then ignored for this video.
    const auto video = Watch(failed.Merge(closed), _lifetime);
    MuteSoundDuring(video);
    _sdk->ShowRewardedVideo(placement);
    return video;
}

ZelkVideoPresenter::ZelkVideoPresenter(IMetaCallbacks& callbacks, std::shared_ptr<IPublisherVideoSdk> sdk)
    : _sdk(std::move(sdk)) {
    // Subscribed before loading starts, so that a load which ends within `LoadContent` is noticed
    // too. A failed load also notifies.
    _sdk->onLoadEnded.Subscribe([&callbacks] { callbacks.NotifyChanged(); }).AddTo(*this);
    _sdk->LoadContent();
}

// The placement is ignored. A missing video is Canceled here, where the ad network's presenter
// says Error.
Async::Task<SingleVideoResult> ZelkVideoPresenter::Show(std::string) {
    if (!IsAvailable()) return Async::FromResult(SingleVideoResult{SingleVideoStatus::Canceled});
    const auto statusOf = [](bool isSkipped) { return isSkipped ? SingleVideoStatus::Skipped : SingleVideoStatus::Ok; };
    const auto video = Watch(_sdk->onFinished.Select(statusOf), _lifetime);
    _sdk->ShowFullScreen();
    return video;
}

}  // namespace Qev::Jub::Meta::Model
