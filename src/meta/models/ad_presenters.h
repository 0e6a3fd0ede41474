#pragma once

#include "foundation/di/with_composite_disposable.h"
#include "meta/models/rewarded_video.h"

namespace Qev::Jub::Meta::Model {

/// What the game needs of an ad-mediation service. Its events come on the main thread.
class IAdNetworkSdk {
public:
    virtual ~IAdNetworkSdk() = default;

    virtual void SetUserId(const std::string& userId) = 0;
    virtual void Init(const std::string& appKey) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual bool IsPlacementCapped(const std::string& placement) const = 0;
    virtual void ShowRewardedVideo(const std::string& placement) = 0;

    const Rx::Subject<> onAvailabilityChanged;
    const Rx::Subject<> onShowFailed;
    const Rx::Subject<> onClosed;
};

/// What the game needs of the publisher's own video adverts.
class IPublisherVideoSdk {
public:
    virtual ~IPublisherVideoSdk() = default;

    virtual void LoadContent() = 0;
    virtual bool CanShowContent() const = 0;
    virtual void ShowFullScreen() = 0;

    /// Loading has succeeded or failed.
    const Rx::Subject<> onLoadEnded;
    /// True if the player skipped the video.
    const Rx::Subject<bool> onFinished;
};

/// Quiets the game's sound while an advert plays. The composition root supplies the sound system's.
class ISoundPause {
public:
    virtual ~ISoundPause() = default;

    virtual void Pause(float fadeSeconds) = 0;
    virtual void Resume(float fadeSeconds) = 0;
};

/// Remembers whether this device gets test adverts.
class ITestDeviceMarker {
public:
    virtual ~ITestDeviceMarker() = default;

    virtual void Prepare() {}
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual bool IsEnable() const = 0;
};

/// Keeps the mark in the player's preferences.
class TestDeviceMarker final : public ITestDeviceMarker {
public:
    explicit TestDeviceMarker(std::shared_ptr<ILocalClientPrefs> prefs) : _prefs(std::move(prefs)) {}

    void Enable() override;
    void Disable() override;
    bool IsEnable() const override;

private:
    std::shared_ptr<ILocalClientPrefs> _prefs;
};

/// Shows videos through the ad network, with the game's sound paused. A video that is closed counts as watched.
class AdNetworkVideoPresenter final : public Qaz::WithCompositeDisposable, public IVideoPresenter {
public:
    /// Without a `soundPause` the sound plays on.
    AdNetworkVideoPresenter(IMetaCallbacks& callbacks, const std::string& userId, const std::string& apiKey,
                            ITestDeviceMarker& testDeviceMarker, std::shared_ptr<IAdNetworkSdk> sdk,
                            std::shared_ptr<ISoundPause> soundPause = nullptr);

    bool IsAvailable() const override { return _sdk->IsRewardedVideoAvailable(); }
    bool IsCapped(const std::string& placement) const override { return _sdk->IsPlacementCapped(placement); }
    Async::Task<SingleVideoResult> Show(std::string placement) override;

private:
    void MuteSoundDuring(const Async::Task<>& video) const;

    std::shared_ptr<IAdNetworkSdk> _sdk;
    std::shared_ptr<ISoundPause> _soundPause;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
};

/// Shows the publisher's videos, which know no placements.
class ZelkVideoPresenter final : public Qaz::WithCompositeDisposable, public IVideoPresenter {
public:
    ZelkVideoPresenter(IMetaCallbacks& callbacks, std::shared_ptr<IPublisherVideoSdk> sdk);

    bool IsAvailable() const override { return _sdk->CanShowContent(); }
    bool IsCapped(const std::string&) const override { return false; }
    Async::Task<SingleVideoResult> Show(std::string placement) override;

private:
    std::shared_ptr<IPublisherVideoSdk> _sdk;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
};

}  // namespace Qev::Jub::Meta::Model
