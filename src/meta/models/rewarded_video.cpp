#include "meta/models/rewarded_video.h"

#include "content/records/config/game_config.h"
#include "meta/models/model_context.h"

namespace Qev::Jub::Meta::Model {
namespace {

class CvaMetaModel final : public FeatureModel, public ICvaMetaModel {
public:
    // The base class is built first and takes over the pointer, so the presenter is registered
    // through the member, not the emptied parameter.
    CvaMetaModel(ContextPtr context, std::shared_ptr<IVideoPresenter> presenter)
        : FeatureModel(std::move(context)), _presenter(_context->Add(std::move(presenter))) {}

    bool IsStoreChestForCva(const StoreItemChestRef& storeChest) const override {
        // Compares addresses: the argument must be the configured record itself, since a copy of
        // it would not be found.
        return Base::Contains(config().storeChests, &storeChest);
    }
    CvaStatus GetFreeChestCvaStatus() const override {
        return GetStatus(AdsPlacements::VideoChestReward, rules().cva().CanGiveFreeChest());
    }
    CvaStatus GetDoubleLastMatchRewardsCvaStatus() const override {
        return GetStatus(AdsPlacements::DoubleGameReward, rules().cva().CanDoubleLastMatchRewards());
    }

    Async::Task<bool> ShowFreeChestCvaAsync() override {
        if (!rules().cva().CanGiveFreeChest()) co_return false;
        const bool isWatched = co_await ShowCvaAsync(AdsPlacements::VideoChestReward);
        // The allowance is asked again, because another video may have used it up meanwhile.
        if (!isWatched || !rules().cva().CanGiveFreeChest()) co_return false;
        _context->Watch(protocol().GiveFreeChestCva());
        rules().cva().GiveFreeChest();
        co_return true;
    }

    Async::Task<CvaButtonResult> ShowDoubleLastMatchRewardsCvaAsync() override {
        if (!rules().cva().CanDoubleLastMatchRewards()) co_return CvaButtonResult{};
        const bool isWatched = co_await ShowCvaAsync(AdsPlacements::DoubleGameReward);
        if (!isWatched || !rules().cva().CanDoubleLastMatchRewards()) co_return CvaButtonResult{};
        _context->Watch(protocol().DoubleLastMatchRewardsCva());
        CvaButtonResult result{.success = true, .report = rules().cva().DoubleLastMatchRewards()};
        // Unlike the free chest, doubling raises the change event itself, once the rules have paid
        // and the report is filled.
        _context->NotifyChanged();
        co_return result;
    }

private:
    const CvaConfigRef& config() const { return Base::Deref(rules().configRef().cvaConfig); }

    CvaStatus GetStatus(const std::string& placement, bool isAllowedToday) const {
        // The order decides which reason wins. A capped placement reports the daily limit even
        // when no video can be shown; without a cap, a missing video reports Unavailable even when
        // the day's allowance is used up.
        if (_presenter->IsCapped(placement)) return CvaStatus::DailyLimitReached;
        if (!_presenter->IsAvailable()) return CvaStatus::Unavailable;
        return isAllowedToday ? CvaStatus::Available : CvaStatus::DailyLimitReached;
    }

    /// True if the video counts as watched.
    Async::Task<bool> ShowCvaAsync(std::string placement) {
        _context->analytics().LogCva(placement, "", "start");
        // The wait is tied to the context's lifetime. If it ends by an exception, neither the
        // finish event nor the reward check below is reached.
        const SingleVideoResult shown =
            co_await Async::WithCancellation(_presenter->Show(placement), _context->lifetime());
        _context->analytics().LogCva(placement, "", "finish");
        // A video that did not end with Ok still counts if it ran long enough. With a minimum of
        // 15 seconds, one skipped after 18 counts and one skipped after 10 does not.
        co_return shown.status == SingleVideoStatus::Ok ||
            shown.watchingTime.totalSeconds() >= config().minWatchingSeconds;
    }

    std::shared_ptr<IVideoPresenter> _presenter;
};

}  // namespace

Async::Task<SingleVideoResult> CvaVideoPresenterMock::Show(std::string) {
    co_await Async::DelayRealTime(std::chrono::seconds(1));
    // The Ok status is enough for the video to count, so the configured minimum is not compared
    // with these 20 seconds.
    co_return SingleVideoResult{SingleVideoStatus::Ok, std::chrono::seconds(20)};
}

std::unique_ptr<ICvaMetaModel> MakeCvaMetaModel(ContextPtr context, std::shared_ptr<IVideoPresenter> presenter) {
    return std::make_unique<CvaMetaModel>(std::move(context), std::move(presenter));
}

}  // namespace Qev::Jub::Meta::Model
