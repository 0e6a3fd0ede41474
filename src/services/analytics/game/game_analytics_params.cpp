/*
 * Supplies the values that analytics records are filled with, reading game state, rules,
 * configuration and device when asked. The device description is the exception, being put together
 * once at construction. The rules are fetched through a factory on first need and then held until
 * disposal, which is why getters that use them aren't const. Lists such as currencies, buyers and
 * decor levels are flattened to text or JSON here. Focus changes of the application are passed on
 * to the analytics rules, which also supply the current session time.
 */
#include "services/analytics/game/game_analytics_params.h"

#include "base/numeric.h"
#include "base/text.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "engine/device/device.h"
#include "engine/render/graphics.h"
#include "foundation/json/json.h"
#include "foundation/platform/platform.h"
#include "rules/play_rules.h"
#include "services/analytics/shared_analytics.h"
#include "services/sdk/build_info.h"

namespace Qev::Analytics {

using namespace Qaz::Portable;
using Base::Format;

namespace {

using Levels = Base::Map<std::string, int>;

int64_t UnixSeconds(Base::DateTime date) { return Base::ToInt64(DateTimeExt::ToUnixTime(date)); }

}  // namespace

// Joins four device facts with `#`, for example "model#processor#graphics#8" for eight processors.
GameAnalyticsParams::GameAnalyticsParams(Sources sources)
    : _sources(std::move(sources)),
      _deviceInfo(Format("{0}#{1}#{2}#{3}", Engine::Device::model(), Engine::Device::processorType(),
                         Engine::Graphics::deviceName(), Engine::Device::processorCount())) {
    // The callback captures `this`, so `AddTo` ties the subscription to this object's disposal.
    // The flag is inverted because the rules ask about suspension: losing focus (false) arrives as
    // true.
    Engine::Application::OnFocus([this](bool isFocused) {
        playRules()->analyticsRules().HandleSuspendResume(!isFocused);
    }).AddTo(*this);
    // Both must be cleared: with the factory left in place, the next `playRules()` would find no
    // held rules and fetch them again after disposal.
    OnDispose([this] {
        _sources.playRules = nullptr;
        _heldRules = nullptr;
    });
}

// The first call runs the factory and keeps the result twice, as an owning and as a weak pointer.
// After disposal the weak one still works while somebody else holds the rules; otherwise this
// throws. A factory that returns null also leads to the exception, and is asked again on the next
// call.
std::shared_ptr<IPlayRules> GameAnalyticsParams::playRules() {
    if (!_heldRules && _sources.playRules) _playRules = _heldRules = _sources.playRules();
    if (auto rules = _playRules.lock()) return rules;
    throw Base::ObjectDisposedException("The rules that the analytics read are gone.");
}

std::string GameAnalyticsParams::hardCurrencyId() const { return Base::Deref(_sources.config->currencyHc).id; }

std::string GameAnalyticsParams::softCurrencyId() const { return Base::Deref(_sources.config->currencySc).id; }

bool GameAnalyticsParams::zelkAnalyticsEnabled() const { return _sources.config->enableZelkAnalytics; }

const std::string& GameAnalyticsParams::buildTag() const { return Qaz::BuildInfo::buildTag(); }

int64_t GameAnalyticsParams::installationsTime() const { return UnixSeconds(gameState().creationTime); }

int64_t GameAnalyticsParams::timeStartSession() const { return UnixSeconds(gameState().lastSessionStartTime); }

// The stored total plus the session in progress: 3600 stored and 120 running give 3720.
int64_t GameAnalyticsParams::totalTimeInGame() {
    return gameState().totalTimeInGame + playRules()->analyticsRules().GetCurrentSessionTime();
}

// Clock time since the session began; time spent suspended is not subtracted here.
int64_t GameAnalyticsParams::sessionDuration() const {
    return Base::ToInt64((_sources.timeContext->utcTime() - gameState().lastSessionStartTime).totalSeconds());
}

int64_t GameAnalyticsParams::totalSpendMoney() const { return gameState().totalMoneySpent; }

const std::string& GameAnalyticsParams::playerNickName() const { return gameState().player.nickName; }

// Returns a reference into the game state, not a copy, so don't keep it beyond the state's
// lifetime.
const ItemMap& GameAnalyticsParams::consumables() const { return gameState().consumables; }

std::string GameAnalyticsParams::settings() const {
    // Lower-casing the whole text makes the result independent of the case in which the flags are
    // formatted.
    return Base::ToLower(Format("music:{0};sfx:{1}", _sources.isMusicOn(), _sources.isSoundOn()));
}

int64_t GameAnalyticsParams::freeDiskSpace() const {
    try {
        return Vyx::Platform::Information::GetFileSystemFreeSize();
    } catch (const std::exception&) {
        // A failed query must not stop a record; -1 stays distinct from a disk with 0 bytes free.
        return -1;
    }
}

std::string GameAnalyticsParams::networkConnectionType() const {
    const Engine::NetworkReachability reachability = Engine::Device::internetReachability();
    switch (reachability) {
        case Engine::NetworkReachability::NotReachable: return "offline";
        case Engine::NetworkReachability::ViaCarrierDataNetwork: return "mobile";
        case Engine::NetworkReachability::ViaLocalAreaNetwork: return "Wi-Fi";
    }
    // Reached for a value outside the three cases, since each of them returns.
    throw Base::Exception(Format("Analytics invalid type:{0}", reachability));
}

// The collector expects the last currency first, and two semicolons before the score.
std::string GameAnalyticsParams::playerCurrencies() {
    const auto rules = playRules();
    std::string text;
    for (const CurrencyRef* currency : _sources.reference->GetAll<CurrencyRef>()) {
        // The new entry goes in front of the old text. With a:5 and then b:7 it grows from "a:5;"
        // to "b:7;a:5;", and a score of 120 makes the result "b:7;a:5;;mmr:120".
        text = Format("{0}:{1};{2}", currency->id, rules->currencyRules().GetQuantity(*currency), text);
    }
    return Format("{0};mmr:{1}", text, gameState().playerGameplay.score);
}

std::string GameAnalyticsParams::playerBuyers() const {
    Levels levels;
    for (const auto& [id, customer] : gameState().customers.items) levels.Add(id, customer.relationshipLevel);
    return _sources.json->Encode(levels);
}

std::string GameAnalyticsParams::playerStash() const {
    return _sources.json->Encode(Base::Map<std::string, ItemMap>{{"consumables", consumables()}});
}

std::string GameAnalyticsParams::regionUpgrades() {
    const auto rules = playRules();
    Base::Map<const MissionRegionRef*, Levels> levelsByRegion;
    for (const DecorRef* decor : rules->decor().GetListOfDecors()) {
        // A region gets its entry with its first decor, so one without decors is absent and takes
        // no number below.
        levelsByRegion[decor->regionRef].Add(decor->id, rules->decor().GetLevel(*decor));
    }
    std::vector<const MissionRegionRef*> regions = levelsByRegion.Keys();
    // The map is keyed by pointer, which says nothing about the intended sequence, so the regions
    // are sorted by `order` before numbering.
    Base::SortBy(regions, [](const MissionRegionRef* region) { return Base::Deref(region).order; });

    Base::Map<int, Levels> numbered;
    // The count before insertion is the next index, so keys run 0, 1, 2 without gaps: regions of
    // order 10 and 20 become 0 and 1.
    for (const MissionRegionRef* region : regions) numbered.Add(numbered.count(), levelsByRegion.At(region));
    return _sources.json->Encode(numbered);
}

}  // namespace Qev::Analytics
