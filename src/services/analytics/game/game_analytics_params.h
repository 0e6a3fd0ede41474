#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/di/with_composite_disposable.h"
#include "rules/rules_fwd.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Qaz::Portable {
class IPlayRules;
class ITimeContext;
struct GameState;
}  // namespace Qev::Qaz::Portable

namespace Qev::Analytics {

/// Reads the facts about build, player and device that go with the game's events. It also tells the rules when the
/// game loses and regains the focus.
class GameAnalyticsParams final : public Qaz::WithCompositeDisposable {
public:
    struct Sources {
        /// Called on first use, because the rules in turn need the analytics.
        std::function<std::shared_ptr<Qaz::Portable::IPlayRules>()> playRules;
        /// That of the environment configuration.
        std::string gameId;
        std::function<bool()> isMusicOn;
        std::function<bool()> isSoundOn;
        std::shared_ptr<const Reference::IReference> reference;
        const Qaz::Portable::GameConfigRef* config = nullptr;
        std::shared_ptr<const Qaz::Portable::GameState> gameState;
        std::shared_ptr<Qaz::Portable::ITimeContext> timeContext;
        std::shared_ptr<JSON::IJSON> json;
        /// The A/B reference id.
        std::string referenceId;
    };

    explicit GameAnalyticsParams(Sources sources);

    const Qaz::Portable::GameState& gameState() const { return *_sources.gameState; }
    std::string hardCurrencyId() const;
    std::string softCurrencyId() const;
    bool zelkAnalyticsEnabled() const;
    const std::string& buildTag() const;
    const std::string& gameId() const { return _sources.gameId; }
    const std::string& testGroup() const { return _sources.referenceId; }
    const std::string& deviceInfo() const { return _deviceInfo; }
    /// In seconds since 1970.
    int64_t installationsTime() const;
    int64_t timeStartSession() const;
    /// In seconds.
    int64_t totalTimeInGame();
    int64_t sessionDuration() const;
    int64_t totalSpendMoney() const;
    const std::string& playerNickName() const;
    std::string settings() const;
    /// In bytes; -1 if it cannot be told.
    int64_t freeDiskSpace() const;
    std::string networkConnectionType() const;
    std::string playerCurrencies();
    const Qaz::Portable::ItemMap& consumables() const;
    /// These three are JSON texts.
    std::string playerBuyers() const;
    std::string playerStash() const;
    std::string regionUpgrades();

private:
    std::shared_ptr<Qaz::Portable::IPlayRules> playRules();

    Sources _sources;
    std::string _deviceInfo;
    std::weak_ptr<Qaz::Portable::IPlayRules> _playRules;
    /// The rules hold the analytics, so this must go on disposal.
    std::shared_ptr<Qaz::Portable::IPlayRules> _heldRules;
};

}  // namespace Qev::Analytics
