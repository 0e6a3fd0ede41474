#pragma once

#include <memory>
#include <vector>

#include "base/reflection/value.h"
#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

/// One entry of a grant, and what its storage made of it.
struct InventoryGiveInfo {
    const EntityRef* requestedItem = nullptr;
    int64_t requestedCount = 0;
    ItemMap appliedItems;
};

/// What a grant really gave, after limits.
class InventoryGiveReport {
public:
    const std::vector<InventoryGiveInfo>& GetInfo() const { return _infos; }
    /// The applied amounts, summed by id in order of first appearance.
    ItemMap AccumulateItems() const;

private:
    friend class InventoryGiveReporter;
    std::vector<InventoryGiveInfo> _infos;
};

/// Told by a storage what it is about to give.
class IInventoryGiveReporter {
public:
    virtual ~IInventoryGiveReporter() = default;
    virtual void WillGive(const EntityRef& entityRef, int64_t count) = 0;
};

/// Builds the report of one grant; each entry is given between a `Push` and a `Pop`.
class InventoryGiveReporter final : public IInventoryGiveReporter {
public:
    void Push(const EntityRef& entityRef, int64_t count);
    void WillGive(const EntityRef& entityRef, int64_t count) override;
    void Pop();
    const InventoryGiveReport& GetReport() const;

private:
    InventoryGiveReport _report;
    std::vector<size_t> _stack;
};

/// Told by a storage why something cannot be taken.
class IInventoryTakeReporter {
public:
    virtual ~IInventoryTakeReporter() = default;
    /// `count` is the amount missing.
    virtual void NotEnough(const EntityRef& item, int64_t count) = 0;
    virtual void NotSupported() = 0;
};

/// Keeps the player's items of one record class.
template <class T>
class IInventoryStorage {
public:
    virtual ~IInventoryStorage() = default;
    virtual bool CanTake(const T& item, int64_t count) = 0;
    virtual void FillDetailedTakeReport(const T& item, int64_t count, IInventoryTakeReporter& reporter) = 0;
    virtual void Take(const T& item, int64_t count) = 0;
    virtual void Give(const T& item, int64_t count, IInventoryGiveReporter& reporter) = 0;
};

/// A storage of any record.
using IInventoryOperations = IInventoryStorage<EntityRef>;

/// Routes each record to the storage registered for its class, or else for its nearest base class.
class InventoryOperations final : public IInventoryOperations {
public:
    template <class T>
    void Add(IInventoryStorage<T>& storage) {
        Add(Base::TypeOf<T>(), std::make_unique<Storage<T>>(storage));
    }

    bool CanTake(const EntityRef& item, int64_t count) override;
    void FillDetailedTakeReport(const EntityRef& item, int64_t count, IInventoryTakeReporter& reporter) override;
    void Take(const EntityRef& item, int64_t count) override;
    void Give(const EntityRef& item, int64_t count, IInventoryGiveReporter& reporter) override;

private:
    template <class T>
    class Storage final : public IInventoryOperations {
    public:
        explicit Storage(IInventoryStorage<T>& storage) : _storage(storage) {}

        bool CanTake(const EntityRef& item, int64_t count) override { return _storage.CanTake(Cast(item), count); }
        void FillDetailedTakeReport(const EntityRef& item, int64_t count, IInventoryTakeReporter& reporter) override {
            _storage.FillDetailedTakeReport(Cast(item), count, reporter);
        }
        void Take(const EntityRef& item, int64_t count) override { _storage.Take(Cast(item), count); }
        void Give(const EntityRef& item, int64_t count, IInventoryGiveReporter& reporter) override {
            _storage.Give(Cast(item), count, reporter);
        }

    private:
        static const T& Cast(const EntityRef& item) { return static_cast<const T&>(item); }

        IInventoryStorage<T>& _storage;
    };

    void Add(const Base::Type& type, std::unique_ptr<IInventoryOperations> storage);
    IInventoryOperations& GetStorage(const EntityRef& item);

    Base::Map<const Base::Type*, std::unique_ptr<IInventoryOperations>> _map;
};

/// The one door through which everything that the player owns is granted and charged.
///
/// A map is handled entry by entry with no rollback: ask `CanTake` before a `Take` that must not half-pay.
class IInventoryRules {
public:
    virtual ~IInventoryRules() = default;
    virtual bool CanTake(const ItemMap& items) = 0;
    virtual void Take(const ItemMap& items) = 0;
    virtual InventoryGiveReport Give(const ItemMap& items) = 0;
    virtual InventoryGiveReport Give(const EntityRefId& itemId, int64_t count) = 0;
    virtual bool CanApply(const ItemMap& items) = 0;
    /// Gives the positive amounts and takes the negative ones, or throws before doing either.
    virtual void Apply(const ItemMap& items) = 0;
};

/// Arithmetic on amounts of items.
struct InventoryUtils {
    /// How much of `deltaCount` fits under `limit`; negative when the count is above it already.
    static int64_t ClampGiveAmount(int64_t currentCount, int64_t deltaCount, int64_t limit);
    /// Adds the amounts of `from` to `to`; new ids go last.
    static void Merge(ItemMap& to, const ItemMap& from);
    static ItemMap Multiply(const ItemMap& items, int64_t factor);
};

/// Sells missing amounts of one record class for other items.
template <class T>
class IExchanger {
public:
    virtual ~IExchanger() = default;
    virtual bool CanExchange(const T& item, int64_t count, bool checkPrice) = 0;
    virtual ItemMap GetExchangePrice(const T& item, int64_t count) = 0;
    virtual void Exchange(const T& item, int64_t count) = 0;
};

/// An exchanger of any record.
using IExchangeOperations = IExchanger<EntityRef>;

/// Routes each record to the exchanger registered for exactly its class.
class ExchangeOperationsMap final : public IExchangeOperations {
public:
    template <class T>
    void Register(IExchanger<T>& exchanger) {
        _map.Add(&Base::TypeOf<T>(), std::make_unique<ExchangeOperations<T>>(exchanger));
    }

    IExchangeOperations* TryGetOperations(const EntityRef& item);
    IExchangeOperations& GetOperations(const EntityRef& item);

    bool CanExchange(const EntityRef& item, int64_t count, bool checkPrice) override;
    ItemMap GetExchangePrice(const EntityRef& item, int64_t count) override;
    void Exchange(const EntityRef& item, int64_t count) override;

private:
    template <class T>
    class ExchangeOperations final : public IExchangeOperations {
    public:
        explicit ExchangeOperations(IExchanger<T>& exchanger) : _exchanger(exchanger) {}

        bool CanExchange(const EntityRef& item, int64_t count, bool checkPrice) override {
            return _exchanger.CanExchange(Cast(item), count, checkPrice);
        }
        ItemMap GetExchangePrice(const EntityRef& item, int64_t count) override {
            return _exchanger.GetExchangePrice(Cast(item), count);
        }
        void Exchange(const EntityRef& item, int64_t count) override { _exchanger.Exchange(Cast(item), count); }

    private:
        static const T& Cast(const EntityRef& item) { return static_cast<const T&>(item); }

        IExchanger<T>& _exchanger;
    };

    Base::Map<const Base::Type*, std::unique_ptr<IExchangeOperations>> _map;
};

/// Buys the amounts that the player lacks. Each entry is priced, checked and paid on its own.
class IExchangeRules {
public:
    virtual ~IExchangeRules() = default;
    virtual bool CanExchange(const ItemMap& items, bool checkPrice) = 0;
    virtual ItemMap GetExchangePrice(const ItemMap& items) = 0;
    virtual void Exchange(const ItemMap& items) = 0;
};

/// Currencies: persistent resources that announce their spending and can be bought for other items.
class ICurrencyRules : public IExchanger<CurrencyRef>, public IInventoryStorage<CurrencyRef> {
public:
    virtual int64_t GetQuantity(const CurrencyRef& currency) = 0;
    virtual int64_t GetLimit(const CurrencyRef& currency) = 0;
};

/// Unlock tokens. They are given once and never taken.
class IAccessRules : public IInventoryStorage<AccessRef> {
public:
    /// True for null, which requires nothing.
    virtual bool HasAccess(const AccessRef* access) const = 0;
};

std::unique_ptr<IInventoryRules> MakeInventoryRules(IPlayRules& playRules, IInventoryOperations& operations);
std::unique_ptr<IExchangeRules> MakeExchangeRules(IPlayRules& playRules, IExchangeOperations& operations);
std::unique_ptr<ICurrencyRules> MakeCurrencyRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics);
std::unique_ptr<IAccessRules> MakeAccessRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics);

}  // namespace Qev::Qaz::Portable
