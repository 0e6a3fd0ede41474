/*
 * Declares the single entry point to the meta game, through which screens reach the model of each
 * feature. The concrete class creates all models in its constructor and hands them out by
 * reference, so callers own nothing and must not keep a reference longer than the meta model. Most
 * models share one context, which carries the services, the change signal and the lifetime. The
 * order of the private fields matters, because it decides which model is destroyed first.
 */
#pragma once

#include "foundation/di/with_composite_disposable.h"
#include "meta/models/badges.h"
#include "meta/models/matchmaking.h"
#include "meta/models/missions.h"
#include "meta/models/players.h"
#include "meta/models/purchase_service.h"
#include "meta/models/quests.h"
#include "meta/models/resources.h"
#include "meta/models/rewarded_video.h"
#include "meta/models/scheduler.h"
#include "meta/models/store.h"
#include "meta/models/story.h"
#include "meta/models/upgrades.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Jub::Meta::Protocol {
class IServerInfo;
class IServerProtocol;
}  // namespace Qev::Jub::Meta::Protocol

namespace Qev::Jub::Meta::Model {

// A declaration is enough for the reference and the pointer below; code that calls the chat has to
// include its header.
class IChat;

/// Whether the main menu is up, so that notifications may be looked for.
struct IMetaNotifications {
    // Off until somebody sets it through metaNotifications(), which hands out the object itself
    // and not a copy.
    bool EnableBackgroundCheck = false;
};

/// One model for each feature of the meta game. They live as long as this does.
///
/// An action runs the shared rule, sends the same command to the backend and raises `changed`; screens then read again.
class IMetaModel : public IMetaEvents, public IMetaCallbacks {
public:
    virtual ILocalClientPrefs& localClientPrefs() const = 0;
    virtual const GameConfigRef& configRef() const = 0;
    virtual Base::DateTime creationTime() const = 0;
    virtual const IReference& reference() const = 0;
    virtual ITimeContext& timeContext() const = 0;
    // Its clock is the time of the rules and not that of the device, so a time compared with it
    // should come from timeContext() too.
    virtual std::shared_ptr<IScheduler> timeContextScheduler() const = 0;

    virtual IPingModel& pings() const = 0;
    virtual IMatchmakingModel& matchmaking() const = 0;
    virtual ICurrencyMetaModel& currencies() const = 0;
    virtual IPlayerModel& player() const = 0;
    virtual IPlayersModel& players() const = 0;
    virtual IStoreMetaModel& store() const = 0;
    virtual IIapMetaModel& iap() const = 0;
    virtual ITutorialModel& tutorial() const = 0;
    virtual IInventoryModel& inventory() const = 0;
    virtual IOffersModel& offers() const = 0;
    virtual IBadgesModel& badges() const = 0;
    virtual IQuestsModel& quests() const = 0;
    virtual IRegionsModel& regions() const = 0;
    virtual IChat& chat() const = 0;
    virtual IAfkRewardsModel& afkRewards() const = 0;
    virtual ICvaMetaModel& cva() const = 0;
    virtual IMetaNotifications& metaNotifications() = 0;
    virtual IMissionsModel& missions() const = 0;
    virtual ICustomersModel& customers() const = 0;
    virtual IDecorModel& decor() const = 0;
    virtual IDialogsMetaModel& dialogs() const = 0;
    virtual IBottomBarLocksModel& bottomBarLocksModel() const = 0;
    virtual ILivesModel& lives() const = 0;
};

/// Builds and owns the models. Once it is disposed they can still be read, but no timer or callback of theirs runs.
class MetaModel final : public Qaz::WithCompositeDisposable, public IMetaModel {
public:
    // Everything is built before this returns, and an exception from any model leaves no meta
    // model behind. The server info is dereferenced at once, so it must not be null, and it is
    // used only during construction. The video factory is called once, with a model that is not
    // complete yet.
    MetaModel(std::shared_ptr<IPlayRules> rules, std::shared_ptr<Protocol::IServerProtocol> serverProtocol,
              std::shared_ptr<IGameAnalytics> analytics, std::shared_ptr<ILocalClientPrefs> prefs,
              std::shared_ptr<Qaz::ITobelSupport> supportDesk, const AdsVideoLoaderFactory& videoPresenterFactory,
              const std::shared_ptr<Protocol::IServerInfo>& serverInfo, std::shared_ptr<JSON::IJSON> json,
              std::shared_ptr<IPurchaseService> purchaseService);
    // Defined in the source file, because deleting the chat through its unique_ptr needs the full
    // type, which is only declared here.
    ~MetaModel() override;

    // Gives the room name for a team, for example team_42 for the id 42. Both sides of a chat have
    // to use the same name to meet in one room.
    static std::string FormatTeamChatRoomName(int64_t teamId) { return "team_" + std::to_string(teamId); }

    Rx::Observable<> changed() const override;
    void NotifyChanged() override;

    ILocalClientPrefs& localClientPrefs() const override;
    const GameConfigRef& configRef() const override;
    Base::DateTime creationTime() const override;
    const IReference& reference() const override;
    ITimeContext& timeContext() const override;
    std::shared_ptr<IScheduler> timeContextScheduler() const override { return _scheduler; }

    // This accessor and those below dereference without a check. That holds once the constructor
    // is done, but during BuildModels a model can be reached only after its own line has run.
    IPingModel& pings() const override { return *_pings; }
    IMatchmakingModel& matchmaking() const override { return *_matchmaking; }
    ICurrencyMetaModel& currencies() const override { return *_currencies; }
    IPlayerModel& player() const override { return *_player; }
    IPlayersModel& players() const override { return *_players; }
    IStoreMetaModel& store() const override { return *_store; }
    IIapMetaModel& iap() const override { return *_iap; }
    ITutorialModel& tutorial() const override { return *_tutorial; }
    IInventoryModel& inventory() const override { return *_inventory; }
    IOffersModel& offers() const override { return *_offers; }
    IBadgesModel& badges() const override { return *_badges; }
    IQuestsModel& quests() const override { return *_quests; }
    IRegionsModel& regions() const override { return *_regions; }
    IChat& chat() const override { return *_chat; }
    IAfkRewardsModel& afkRewards() const override { return *_afkRewards; }
    ICvaMetaModel& cva() const override { return *_cva; }
    IMetaNotifications& metaNotifications() override { return _metaNotifications; }
    IMissionsModel& missions() const override { return *_missions; }
    ICustomersModel& customers() const override { return *_customers; }
    IDecorModel& decor() const override { return *_decor; }
    IDialogsMetaModel& dialogs() const override { return *_dialogs; }
    IBottomBarLocksModel& bottomBarLocksModel() const override { return *_bottomBarLocks; }
    ILivesModel& lives() const override { return *_lives; }

private:
    // Called once, from the constructor. The order of its lines is part of its contract, since
    // some models take earlier ones as arguments.
    void BuildModels(const AdsVideoLoaderFactory& videoPresenterFactory, const Protocol::IServerInfo& serverInfo,
                     std::shared_ptr<Qaz::ITobelSupport> supportDesk);

    // Shared with the models, which register their clean-up on it. The destructor disposes it
    // explicitly while all the fields below are still alive.
    ContextPtr _context;
    // Shared, because users of the scheduler may hold it beyond a single call. It has its own hold
    // on the rules.
    std::shared_ptr<IScheduler> _scheduler;
    IMetaNotifications _metaNotifications;
    // Fields are destroyed from the last to the first, so a model that refers to another must be
    // declared after it.
    std::unique_ptr<ICurrencyMetaModel> _currencies;
    std::unique_ptr<ITutorialModel> _tutorial;
    std::unique_ptr<IPlayerModel> _player;
    // Must stay above _matchmaking, which keeps a plain reference to it.
    std::unique_ptr<IPingModel> _pings;
    std::unique_ptr<IMatchmakingModel> _matchmaking;
    // Shared and not unique, because the store is given a share of it as well.
    std::shared_ptr<IOffersModel> _offers;
    std::unique_ptr<IStoreMetaModel> _store;
    std::unique_ptr<IIapMetaModel> _iap;
    std::unique_ptr<IInventoryModel> _inventory;
    std::unique_ptr<IQuestsModel> _quests;
    std::unique_ptr<IRegionsModel> _regions;
    std::unique_ptr<IPlayersModel> _players;
    // Built without channels and without the context, so its list is empty.
    std::unique_ptr<IChat> _chat;
    std::unique_ptr<ICvaMetaModel> _cva;
    std::unique_ptr<IAfkRewardsModel> _afkRewards;
    // Must stay above _missions, which keeps a plain reference to it and calls it when a mission
    // starts.
    std::unique_ptr<IDecorModel> _decor;
    std::unique_ptr<IMissionsModel> _missions;
    std::unique_ptr<ICustomersModel> _customers;
    std::unique_ptr<IDialogsMetaModel> _dialogs;
    std::unique_ptr<ILivesModel> _lives;
    // Receives the whole meta model, so it is declared after nearly all the others and destroyed
    // before them.
    std::unique_ptr<IBadgesModel> _badges;
    std::unique_ptr<IBottomBarLocksModel> _bottomBarLocks;
};

}  // namespace Qev::Jub::Meta::Model
