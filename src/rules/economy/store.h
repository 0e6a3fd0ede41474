#pragma once

#include <memory>
#include <vector>

#include "rules/economy/inventory.h"
#include "rules/economy/rewards.h"
#include "rules/game_state.h"

namespace Qev::Qaz::Portable {

/// The currency amounts that a drop table can yield.
struct ChestDropInfo {
    struct Currency {
        const CurrencyRef* currencyRef = nullptr;
        int64_t minCount = 0;
        int64_t maxCount = 0;
        float chance = 0;
    };

    std::vector<Currency> currency;

    /// `lhs` less the amounts of `rhs`. A currency that only `rhs` has is carried over as it is.
    static ChestDropInfo Subtract(const ChestDropInfo& lhs, const ChestDropInfo& rhs);
};

/// Rolls drop tables. A drop depends on its table and its seed alone.
class IChestDropRules {
public:
    virtual ~IChestDropRules() = default;
    virtual ItemMap GetDrop(const ChestDropRef& dropRef, int64_t seed, int arenaLevel) const = 0;
    virtual ChestDropInfo GetInfo(const ChestDropRef& dropRef, int arenaLevel) const = 0;
};

/// Sells chests and packs for in-game items.
class IStoreRules {
public:
    virtual ~IStoreRules() = default;
    virtual InventoryGiveReport BuyChest(const StoreItemChestRef& storeItem) = 0;
    /// As `BuyChest`, with what the chest holds in the millisecond of `rolledAt` in place of this one: the instant
    /// that the purchase's command carries, so that the client and the backend give the same, however late the
    /// backend takes the command.
    virtual InventoryGiveReport BuyChest(const StoreItemChestRef& storeItem, Base::DateTime rolledAt) = 0;
    virtual InventoryGiveReport BuyScPack(const StoreItemSoftCurrencyRef& storeItem) = 0;
    /// What the chest holds in this millisecond. Nothing is granted.
    virtual ItemMap GetChestReward(const StoreItemChestRef& storeItem) = 0;
    /// What the chest holds in the millisecond of `rolledAt`. Nothing is granted.
    virtual ItemMap GetChestReward(const StoreItemChestRef& storeItem, Base::DateTime rolledAt) = 0;
};

/// Opens and closes special offers, and counts their purchases.
class IOffersRules : public IIAPEvents {
public:
    /// The offers that can be shown now. Asking may open or close their windows.
    virtual Base::Map<const OfferRef*, const OfferState*> GetActive() = 0;
    /// Applies limits and windows; true if anything changed.
    virtual bool Check() = 0;
    virtual void Buy(const OfferRef& offer) = 0;
    /// Whether the offer is open and under its limits. The price is not looked at.
    virtual bool CanBuy(const OfferRef& offer) = 0;
    virtual OfferState& GetState(const OfferRef& offer) = 0;
};

/// Finds, creates and resets one offer's saved state on behalf of its period.
class OfferStateProvider final : public IPeriodStateProvider {
public:
    OfferStateProvider(const OfferRef& offer, IPlayRules& playRules) : _offer(offer), _playRules(playRules) {}

    OfferState* GetState() override;
    OfferState& CreateState() override;
    void ResetState() override;

private:
    const OfferRef& _offer;
    IPlayRules& _playRules;
};

std::unique_ptr<IChestDropRules> MakeChestDropRules();
std::unique_ptr<IStoreRules> MakeStoreRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics);
std::unique_ptr<IOffersRules> MakeOffersRules(IPlayRules& playRules);

}  // namespace Qev::Qaz::Portable
