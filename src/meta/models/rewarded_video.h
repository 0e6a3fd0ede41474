#pragma once

#include <optional>
#include "meta/models/models_fwd.h"
#include "rules/economy/rewards.h"

namespace Qev::Jub::Meta::Model {

/// The names of the places where a video is offered.
struct AdsPlacements {
    static constexpr const char* VideoChestReward = "VideoChest";
    static constexpr const char* DoubleGameReward = "DoubleGameReward";
};

enum class CvaStatus { Unavailable, Available, DailyLimitReached };
enum class SingleVideoStatus { Ok, Skipped, Canceled, Error };

/// How one showing of a video ended.
struct SingleVideoResult {
    SingleVideoStatus status = SingleVideoStatus::Ok;
    Base::TimeSpan watchingTime;
};

/// How an attempt to double a reward ended. Only a success has a report.
struct CvaButtonResult {
    bool success = false;
    std::optional<DoubleRewardCvaReport> report;
};

/// Shows video adverts.
class IVideoPresenter : public virtual Base::IDisposable {
public:
    virtual bool IsAvailable() const = 0;
    virtual bool IsCapped(const std::string& placement) const = 0;
    virtual Async::Task<SingleVideoResult> Show(std::string placement) = 0;
};

/// The presenter must not use the callbacks once it has been disposed.
struct AdsVideoLoaderFactory : std::function<std::shared_ptr<IVideoPresenter>(IMetaCallbacks&)> {
    using function::function;
};

/// For platforms without adverts: after a second, any video counts as watched.
class CvaVideoPresenterMock final : public IVideoPresenter {
public:
    bool IsAvailable() const override { return true; }
    bool IsCapped(const std::string&) const override { return false; }
    Async::Task<SingleVideoResult> Show(std::string placement) override;
    void Dispose() override {}
};

/// The rewards for watching a video.
class ICvaMetaModel {
public:
    virtual ~ICvaMetaModel() = default;

    virtual bool IsStoreChestForCva(const StoreItemChestRef& storeChest) const = 0;
    virtual CvaStatus GetDoubleLastMatchRewardsCvaStatus() const = 0;
    virtual Async::Task<CvaButtonResult> ShowDoubleLastMatchRewardsCvaAsync() = 0;
    virtual CvaStatus GetFreeChestCvaStatus() const = 0;
    /// True if the chest was given. It raises no change event.
    virtual Async::Task<bool> ShowFreeChestCvaAsync() = 0;
};

std::unique_ptr<ICvaMetaModel> MakeCvaMetaModel(ContextPtr context, std::shared_ptr<IVideoPresenter> presenter);

}  // namespace Qev::Jub::Meta::Model
