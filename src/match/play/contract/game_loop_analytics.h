#pragma once

#include "match/play/contract/gameplay.h"

namespace Qev::Qaz::Gameplay {

/// How well the device and the connection keep up with a match.
class IGameplayPerformanceEvaluator {
public:
    virtual ~IGameplayPerformanceEvaluator() = default;

    virtual GamePerformanceValue rtt() const = 0;
    virtual GamePerformanceValue fps() const = 0;
    virtual int32_t declinedClientInputCount() const = 0;
};

/// Samples the frame rate at an interval. An offline match has no latency and declines no input.
class GameplayPerformanceEvaluator final : public IGameplayPerformanceEvaluator, public WithCompositeDisposable {
public:
    explicit GameplayPerformanceEvaluator(Base::TimeSpan evaluationInterval);

    GamePerformanceValue rtt() const override { return {}; }
    GamePerformanceValue fps() const override { return _fps; }
    int32_t declinedClientInputCount() const override { return 0; }

private:
    void Sample();

    GamePerformanceValue _fps;
    int32_t _evaluationsCount = 0;
};

/// Where the board reports what happens in a match.
class IGameLoopAnalytics {
public:
    virtual ~IGameLoopAnalytics() = default;

    virtual void LogGameplayDisconnect(const std::string& description) = 0;
    virtual void LogGameplayReconnect(const std::string& description) = 0;
    virtual void LogGameplayReconnectAttempts(const std::string& description) = 0;
    virtual void LogGamePlayEvent(const std::string& type, const std::string& card, int tier) = 0;
    virtual void LogBuyerRequest(const CustomerBuyingData& data) = 0;
    virtual void LogItemSoldRequest(const CustomerSlotState& customerSlot, const WareRef& itemRef,
                                    const WareQualityRef& wareQualityRef, int64_t soldMS, int income) = 0;
    /// Logs nothing unless both are wares.
    virtual void LogItemMerge(const WareState* from, const WareState* to) = 0;
};

/// Adds the match's identity and performance figures, and passes the event on to the game's analytics.
class GameLoopAnalytics final : public IGameLoopAnalytics {
public:
    GameLoopAnalytics(std::shared_ptr<Portable::IGameAnalytics> gameAnalytics,
                      std::shared_ptr<IGameplayPerformanceEvaluator> performanceEvaluator,
                      GameplayStartupParameters parameters);

    void LogGameplayDisconnect(const std::string& description) override;
    void LogGameplayReconnect(const std::string& description) override;
    void LogGameplayReconnectAttempts(const std::string& description) override;
    void LogGamePlayEvent(const std::string& type, const std::string& card, int tier) override;
    void LogBuyerRequest(const CustomerBuyingData& data) override;
    void LogItemSoldRequest(const CustomerSlotState& customerSlot, const WareRef& itemRef,
                            const WareQualityRef& wareQualityRef, int64_t soldMS, int income) override;
    void LogItemMerge(const WareState* from, const WareState* to) override;

private:
    const MatchContext& match() const { return Base::Deref(_parameters.matchContext); }
    int ZoneOf(const CustomerSlotState& customerSlot) const;

    std::shared_ptr<Portable::IGameAnalytics> _gameAnalytics;
    std::shared_ptr<IGameplayPerformanceEvaluator> _performance;
    GameplayStartupParameters _parameters;
};

/// How much of the present stage of a customer's visit is left, in percent. A stage without length has nothing left.
float RemainingPercent(const CustomerSlotState& customerSlot);

}  // namespace Qev::Qaz::Gameplay
