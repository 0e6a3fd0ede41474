#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// The root of the configuration. The content has exactly one.
struct GameConfigRef : EntityRef {
    const InitialRef* initialRef = nullptr;
    const SystemConfigRef* systemConfigRef = nullptr;
    const TutorialConfigRef* tutorialConfigRef = nullptr;
    const CvaConfigRef* cvaConfig = nullptr;
    const StoreConfigRef* storeConfigRef = nullptr;
    const DailyQuestsConfigRef* dailyQuestsConfigRef = nullptr;
    const FundsConfigRef* fundsConfigRef = nullptr;
    const NotificationConfigRef* notificationsConfigRef = nullptr;
    const GameplayConfigRef* gameplayConfig = nullptr;
    const DecorConfigRef* decorConfig = nullptr;
    const SfxConfigRef* sfxConfig = nullptr;
    /// The soft and the hard currency.
    const CurrencyRef* currencySc = nullptr;
    const CurrencyRef* currencyHc = nullptr;
    const CurrencyRef* currencyEnergy = nullptr;
    const LivesRef* livesRef = nullptr;
    const BottomBarConfigRef* bottomBarConfig = nullptr;

    int32_t heartBeatPeriodSecs = 0;
    /// The heartbeat runs when a draw from 0 to 99 is at most this.
    float heartBeatProbabilityPercents = 0;
    /// The effect tags by which analytics tells what became of a trap.
    Text gaTrapDestroyTapReasonTag;
    Text gaTrapDestroyCustomerReasonTag;
    Text gaTrapDestroyExternalReasonTag;
    Text gaTrapActivatedTag;
    int32_t badPing = 0;
    bool enableZelkAnalytics = false;
    /// The characters that a nickname must not contain.
    Text restrictedChars;
    Text communityUrl;
    Text privacyUrl;
    Text eulaUrl;
    Text helpdeskUrl;
    Text licensesUrl;
    bool canDisplayMmr = false;
    Text lidPlayerIdCopied;
    List<const AfkRewardRef*> afkRewards;
    /// The longest absence that the idle-rewards dialog shows.
    int32_t maxAfkTimeSec = 0;
    int32_t bankPendingTimeOut = 0;
    Text metaPoolPresetPath;
    Text gameplayPoolPresetPath;
    /// The missions that never show the hint to upgrade decor first.
    List<EntityRefId> skipMissionsForHintOnMissionStart;
};

/// Time-outs, in seconds.
struct SystemConfigRef : EntityRef {
    int64_t awaitMatchResultTimeout = 0;
    /// 0 or less for never.
    int64_t gameSoftRestartAfterDelaySec = 0;
    /// 0 or less restarts after every pause.
    int64_t metaSoftRestartAfterDelaySec = 0;
};

/// The hints for a price that the player cannot pay.
struct FundsConfigRef : EntityRef {
    Text cantPayEnergyMessage;
    Text cantPaySoftCurrencyMessage;
};

/// The settings of rewarded videos.
struct CvaConfigRef : EntityRef {
    /// A video that was broken off after this long still pays.
    float minWatchingSeconds = 0;
    List<const StoreItemChestRef*> storeChests;
    const DailyItemRef* freeChestItemRef = nullptr;
    const DailyItemRef* doubleLastMatchRewardsItemRef = nullptr;
};

/// The local notifications that are scheduled when the game goes to the background.
struct NotificationConfigRef : EntityRef {
    int32_t reminderMinutes = 0;
    Text reminderMessage;
    const CurrencyRef* restoringCurrency = nullptr;
    Text restoringCurrencyMessage;
    Text specialOfferMessage;
    Text newDailyQuestsMessage;
};

/// The names of the sounds that the code plays by itself.
struct SfxConfigRef : EntityRef {
    Text merge;
    Text mainTap;
    Text tapPassive;
    Text spawn;
    Text custIn;
    Text upgradeStore;
    Text goldIn;
    /// `spawn`, `custIn` and `goldIn` stay silent for this long at the start of a match.
    int32_t silenceTimeSec = 0;
};

/// The five tabs under the main menu.
struct BottomBarConfigRef : EntityRef {
    const BottomBarTabRef* customersTab = nullptr;
    const BottomBarTabRef* homeTab = nullptr;
    const BottomBarTabRef* questsTab = nullptr;
    const BottomBarTabRef* regionsTab = nullptr;
    const BottomBarTabRef* shopTab = nullptr;
};

/// One tab, and what keeps it locked.
struct BottomBarTabRef : EntityRef {
    const MissionRef* requiredMissionRef = nullptr;
    bool comingSoon = false;
    Text lidHintText;
};

/// What a new player starts with.
struct InitialRef : EntityRef {
    Amounts currencies;
    Amounts energyCvaReward;
    Text defaultNickname;
    Amounts consumables;
};

/// A country, found by its code.
struct CountryCodeRef : EntityRef {
    Text code;
    Text lidName;
};

}  // namespace Vyx::Portable::Reference
