/*
 * Keeps running frame rate figures for a match and passes the match's events on to the game's
 * analytics. The evaluator samples on a timer, and the logger reads its figures at the moment when
 * a connection or play event is logged. Every event carries the match id from the startup
 * parameters. A sale also carries a zone, worked out from how much of the customer's time is left.
 */
#include "match/play/contract/game_loop_analytics.h"

#include "content/records/board/wares.h"
#include "content/records/config/gameplay_config.h"

namespace Qev::Qaz::Gameplay {

GameplayPerformanceEvaluator::GameplayPerformanceEvaluator(Base::TimeSpan evaluationInterval) {
    // The handler holds a bare pointer to the evaluator, so the subscription is tied to the
    // evaluator's own disposal.
    Rx::Interval(evaluationInterval).Subscribe([this] { Sample(); }).AddTo(*this);
}

void GameplayPerformanceEvaluator::Sample() {
    const float frameTime = Base::FrameLoop::Current().unscaledDeltaTime();
    // A frame without duration has no rate and would divide by zero; it is not counted either.
    if (frameTime <= 0) return;
    const float sample = 1 / frameTime;
    const auto earlier = static_cast<float>(_evaluationsCount++);
    _fps.lastValue = sample;
    // A running mean that needs no history: after one sample of 60, a sample of 30 gives (30 + 60
    // * 1) / 2 = 45.
    _fps.avg = (sample + _fps.avg * earlier) / (earlier + 1);
    // Zero stands for "no sample yet", as real samples are positive. Without this case the minimum
    // would stay at zero.
    _fps.min = _fps.min == 0 ? sample : std::min(_fps.min, sample);
    _fps.max = std::max(_fps.max, sample);
}

GameLoopAnalytics::GameLoopAnalytics(std::shared_ptr<Portable::IGameAnalytics> gameAnalytics,
                                     std::shared_ptr<IGameplayPerformanceEvaluator> performanceEvaluator,
                                     GameplayStartupParameters parameters)
    : _gameAnalytics(std::move(gameAnalytics)),
      _performance(std::move(performanceEvaluator)),
      _parameters(std::move(parameters)) {}

void GameLoopAnalytics::LogGameplayDisconnect(const std::string& description) {
    _gameAnalytics->LogGameplayDisconnect(match().matchId, description, _performance->rtt(), _performance->fps());
}

void GameLoopAnalytics::LogGameplayReconnect(const std::string& description) {
    _gameAnalytics->LogGameplayReconnect(match().matchId, description, _performance->rtt(), _performance->fps());
}

void GameLoopAnalytics::LogGameplayReconnectAttempts(const std::string& description) {
    _gameAnalytics->LogGameplayReconnectAttempt(match().matchId, description, _performance->rtt(), _performance->fps());
}

void GameLoopAnalytics::LogGamePlayEvent(const std::string& type, const std::string& card, int tier) {
    // Indexed by the number of the match's mode, so the order must follow that enum.
    static constexpr std::array LobbyTypes{"PvP", "Code", "Challenge"};
    _gameAnalytics->LogGamePlayEvent(Base::At(LobbyTypes, static_cast<int>(match().mode)), match().matchId, type, card,
                                     tier, _performance->rtt(), _performance->fps());
}

void GameLoopAnalytics::LogBuyerRequest(const CustomerBuyingData& data) {
    std::vector<const WareRef*> wares;
    for (const CustomerOrderPart& part : data.desiredItemsData) wares.push_back(part.itemWareRef);
    _gameAnalytics->LogBuyerRequest(Base::Deref(data.customerRef), data.customerLevel, data.waitTime.ToInt32(), wares,
                                    match().matchId);
}

void GameLoopAnalytics::LogItemSoldRequest(const CustomerSlotState& customerSlot, const WareRef& itemRef,
                                           const WareQualityRef& wareQualityRef, int64_t soldMS, int income) {
    const CustomerBuyingData& buyer = Base::Deref(customerSlot.buyingData);
    // Milliseconds to seconds: a start at 4000 and a sale at 12500 give 8.5 before the conversion
    // to a whole number. This counts from the slot's start time, whereas the elapsed time is
    // logged separately.
    const int totalWait = Base::ToInt32(static_cast<float>(soldMS - customerSlot.startTimeMs) / 1000);
    _gameAnalytics->LogItemSoldRequest(Base::Deref(buyer.customerRef), buyer.customerLevel, itemRef,
                                       customerSlot.elapsedTime.ToInt32(), totalWait, wareQualityRef.order,
                                       ZoneOf(customerSlot), match().matchId, income);
}

void GameLoopAnalytics::LogItemMerge(const WareState* from, const WareState* to) {
    if (!from || !to || !from->wareRef || !to->wareRef) return;
    _gameAnalytics->LogItemMerge(*from->wareRef, *to->wareRef, match().matchId);
}

// Zone 3 has the most time left and zone 1 the least. With thresholds of 66 and 33, 70 percent is
// zone 3, exactly 66 is zone 2 and exactly 33 is zone 1. The first threshold must be the higher
// one, or zone 2 could not be reached.
int GameLoopAnalytics::ZoneOf(const CustomerSlotState& customerSlot) const {
    const auto& thresholds = Base::Deref(_parameters.simulationParameters.configRef).timerThresholdsPct;
    const float remaining = RemainingPercent(customerSlot);
    if (remaining > static_cast<float>(Base::At(thresholds, 0))) return 3;
    return remaining > static_cast<float>(Base::At(thresholds, 1)) ? 2 : 1;
}

float RemainingPercent(const CustomerSlotState& customerSlot) {
    if (customerSlot.thresholdTime == FixedPoint()) return 0;
    // 15 elapsed out of 60 leaves 75 percent. Nothing is clamped, so time beyond the threshold
    // gives a negative value.
    return (1 - (customerSlot.elapsedTime / customerSlot.thresholdTime).ToFloat()) * 100;
}

}  // namespace Qev::Qaz::Gameplay
