/*
 * Grants, charges and sells what the player owns. The inventory rules resolve ids to records,
 * refuse negative amounts and pass each entry to a router, which picks a storage by the record's
 * runtime type. During a grant the storage tells a reporter what it will really give, and that
 * becomes the returned report. Exchanges take a similar route to an exchanger; the one for
 * currencies comes back to the inventory rules to take the price and give what was bought.
 */
#include "rules/economy/inventory.h"

#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {

// Entries that gave the same id are summed: 2 in one and 3 in another come out as 5.
ItemMap InventoryGiveReport::AccumulateItems() const {
    ItemMap items;
    for (const InventoryGiveInfo& info : _infos) InventoryUtils::Merge(items, info.appliedItems);
    return items;
}

// The stack keeps an index and not a pointer, because growing `_infos` may move its elements. The
// entry keeps the address of `entityRef`, so the record must live as long as the report is read.
void InventoryGiveReporter::Push(const EntityRef& entityRef, int64_t count) {
    _stack.push_back(_report._infos.size());
    _report._infos.push_back({&entityRef, count});
}

// Credits the innermost open entry. The id given may differ from the one requested, which is why
// the entry holds a map and not a single number.
void InventoryGiveReporter::WillGive(const EntityRef& entityRef, int64_t count) {
    if (_stack.empty()) throw Base::InvalidOperationException("No entry is being given");
    _report._infos[_stack.back()].appliedItems.Add(entityRef.id, count);
}

void InventoryGiveReporter::Pop() {
    if (_stack.empty()) throw Base::Exception("Push/Pop count mismatch");
    _stack.pop_back();
}

// Throws while an entry is still open, so a report is readable only once each `Push` has had its
// `Pop`.
const InventoryGiveReport& InventoryGiveReporter::GetReport() const {
    if (!_stack.empty()) throw Base::Exception("Report builder is in invalid state. Check Push/Pop calls count match");
    return _report;
}

bool InventoryOperations::CanTake(const EntityRef& item, int64_t count) {
    return GetStorage(item).CanTake(item, count);
}

void InventoryOperations::FillDetailedTakeReport(const EntityRef& item, int64_t count,
                                                 IInventoryTakeReporter& reporter) {
    GetStorage(item).FillDetailedTakeReport(item, count, reporter);
}

void InventoryOperations::Take(const EntityRef& item, int64_t count) { GetStorage(item).Take(item, count); }

void InventoryOperations::Give(const EntityRef& item, int64_t count, IInventoryGiveReporter& reporter) {
    GetStorage(item).Give(item, count, reporter);
}

// Types are keyed by address. A second storage for the same type is refused and the first one
// stays in place.
void InventoryOperations::Add(const Base::Type& type, std::unique_ptr<IInventoryOperations> storage) {
    if (!_map.TryAdd(&type, std::move(storage))) {
        throw Base::Exception("Inventory storage is already registered for type " + type.name());
    }
}

// Walks the lineage and stops at the first registered type, so a derived record can share the
// storage of its base, while a storage added for the derived class itself takes precedence. Having
// none at all is an error, unlike a missing exchanger, which `TryGetOperations` reports as null.
IInventoryOperations& InventoryOperations::GetStorage(const EntityRef& item) {
    const Base::Type& type = Base::RuntimeTypeOf(item);
    for (const Base::Type* candidate : type.lineage()) {
        if (const auto* storage = _map.Find(candidate)) return **storage;
    }
    throw Base::Exception("Cannot find inventory operation descriptor for given type: " + type.name());
}

// With 8 held and a limit of 10, a delta of 5 makes 13, so 2 is returned; a delta of 1 makes 9 and
// is returned unchanged.
int64_t InventoryUtils::ClampGiveAmount(int64_t currentCount, int64_t deltaCount, int64_t limit) {
    return Base::CheckedAdd(currentCount, deltaCount) > limit ? limit - currentCount : deltaCount;
}

void InventoryUtils::Merge(ItemMap& to, const ItemMap& from) {
    for (const auto& [id, amount] : from) to.Set(id, Base::CheckedAdd(to.GetValueOrDefault(id), amount));
}

ItemMap InventoryUtils::Multiply(const ItemMap& items, int64_t factor) {
    ItemMap product;
    for (const auto& [id, amount] : items) product.Add(id, Base::CheckedMultiply(amount, factor));
    return product;
}

// Looks up the exact runtime type without walking the lineage, so a derived record is not sold by
// the exchanger of its base.
IExchangeOperations* ExchangeOperationsMap::TryGetOperations(const EntityRef& item) {
    const auto* operations = _map.Find(&Base::RuntimeTypeOf(item));
    return operations ? operations->get() : nullptr;
}

IExchangeOperations& ExchangeOperationsMap::GetOperations(const EntityRef& item) {
    if (IExchangeOperations* operations = TryGetOperations(item)) return *operations;
    throw Base::Exception(Base::Format("Cannot find exchange operations for item '{0}' of given type '{1}'", item.id,
                                       Base::RuntimeTypeOf(item).name()));
}

bool ExchangeOperationsMap::CanExchange(const EntityRef& item, int64_t count, bool checkPrice) {
    IExchangeOperations* operations = TryGetOperations(item);
    return operations && operations->CanExchange(item, count, checkPrice);
}

// An empty map here means that nothing sells the item, not that it is free; `CanExchange` tells
// the two apart by returning false.
ItemMap ExchangeOperationsMap::GetExchangePrice(const EntityRef& item, int64_t count) {
    IExchangeOperations* operations = TryGetOperations(item);
    return operations ? operations->GetExchangePrice(item, count) : ItemMap();
}

// Checks with the price included before handing over, so an exchanger is not asked to sell what
// the player cannot pay for. A type without an exchanger throws from `GetOperations` instead.
void ExchangeOperationsMap::Exchange(const EntityRef& item, int64_t count) {
    IExchangeOperations& operations = GetOperations(item);
    if (!operations.CanExchange(item, count, true)) {
        throw Base::Exception(Base::Format("Can't exchange '{0}' item(s) with id '{1}'", count, item.id));
    }
    operations.Exchange(item, count);
}

namespace {

// Works on ids and amounts only. What an amount means for a record, such as its limit or its
// recovery, is left to the storage behind `_operations`.
class InventoryRules final : public IInventoryRules, RuleBase {
public:
    InventoryRules(IPlayRules& playRules, IInventoryOperations& operations)
        : RuleBase(playRules), _operations(operations) {}

    // A negative amount would turn a price into a payment, or a reward into a charge.
    bool CanTake(const ItemMap& items) override {
        // An empty map can always be taken, and the first entry that fails ends the check.
        return std::all_of(items.begin(), items.end(), [&](const auto& entry) {
            return entry.second >= 0 && _operations.CanTake(Item(entry.first), entry.second);
        });
    }

    void Take(const ItemMap& items) override {
        // The whole map is checked before the first entry is taken, so a negative amount anywhere
        // leaves every storage untouched.
        RefuseNegative(items, "take");
        for (const auto& [id, amount] : items) _operations.Take(Item(id), amount);
    }

    InventoryGiveReport Give(const ItemMap& items) override {
        RefuseNegative(items, "give");
        InventoryGiveReporter reporter;
        for (const auto& [id, amount] : items) {
            const EntityRef& item = Item(id);
            // The entry must be open while the storage works, because `WillGive` throws without
            // one. A storage that gives nothing leaves an entry with empty `appliedItems`.
            reporter.Push(item, amount);
            _operations.Give(item, amount, reporter);
            reporter.Pop();
        }
        return reporter.GetReport();
    }

    InventoryGiveReport Give(const EntityRefId& itemId, int64_t count) override { return Give({{itemId, count}}); }

    bool CanApply(const ItemMap& items) override { return CanTake(Split(items).toTake); }

    void Apply(const ItemMap& items) override {
        const auto [toGive, toTake] = Split(items);
        // The check comes before the grant, so what is about to be given cannot help to pay for
        // what is taken, and a refusal leaves both sides undone.
        if (!CanTake(toTake)) throw Base::Exception("Can't apply items");
        Give(toGive);
        Take(toTake);
    }

private:
    // Both maps hold positive amounts; the side an entry is on carries its sign.
    struct Sides {
        ItemMap toGive;
        ItemMap toTake;
    };

    static void RefuseNegative(const ItemMap& items, std::string_view verb) {
        for (const auto& [id, amount] : items) {
            if (amount < 0)
                throw Base::ArgumentOutOfRangeException(
                    "items", Base::Format("Cannot {0} {1} of {2}: an amount is never below zero", verb, amount, id));
        }
    }

    // For {A: 5, B: -3, C: 0} this gives {A: 5} to give and {B: 3} to take, while C is dropped.
    // The product is checked because the lowest 64-bit number has no positive counterpart.
    static Sides Split(const ItemMap& items) {
        Sides sides;
        for (const auto& [id, amount] : items) {
            if (amount > 0) sides.toGive.Add(id, amount);
            if (amount < 0) sides.toTake.Add(id, Base::CheckedMultiply(amount, -1));
        }
        return sides;
    }

    const EntityRef& Item(const EntityRefId& id) const { return reference().Get<EntityRef>(id); }

    IInventoryOperations& _operations;
};

class ExchangeRules final : public IExchangeRules, RuleBase {
public:
    ExchangeRules(IPlayRules& playRules, IExchangeOperations& operations)
        : RuleBase(playRules), _operations(operations) {}

    bool CanExchange(const ItemMap& items, bool checkPrice) override {
        return std::all_of(items.begin(), items.end(), [&](const auto& entry) {
            return _operations.CanExchange(Item(entry.first), entry.second, checkPrice);
        });
    }

    // Prices in the same item are added up: entries that cost 3 and 4 of one id yield a single
    // entry of 7.
    ItemMap GetExchangePrice(const ItemMap& items) override {
        ItemMap price;
        for (const auto& [id, amount] : items)
            InventoryUtils::Merge(price, _operations.GetExchangePrice(Item(id), amount));
        return price;
    }

    void Exchange(const ItemMap& items) override {
        for (const auto& [id, amount] : items) _operations.Exchange(Item(id), amount);
    }

private:
    const EntityRef& Item(const EntityRefId& id) const { return reference().Get<EntityRef>(id); }

    IExchangeOperations& _operations;
};

// Counts, limits and recovery all come from the persistent rules. This class adds the spending
// event, the exchange and its analytics.
class CurrencyRules final : public ICurrencyRules, RuleBase {
public:
    CurrencyRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics)
        : RuleBase(playRules), _gameAnalytics(gameAnalytics) {}

    int64_t GetQuantity(const CurrencyRef& currency) override { return persistent().GetCount(currency); }
    int64_t GetLimit(const CurrencyRef& currency) override { return persistent().GetLimit(currency); }

    bool CanTake(const CurrencyRef& currency, int64_t count) override { return persistent().CanTake(currency, count); }

    void FillDetailedTakeReport(const CurrencyRef& currency, int64_t count, IInventoryTakeReporter& reporter) override {
        persistent().FillDetailedTakeReport(currency, count, reporter);
    }

    // The event follows the charge, so a `Take` that throws is never announced as spending.
    void Take(const CurrencyRef& currency, int64_t count) override {
        persistent().Take(currency, count);
        _playRules.eventReceiver().OnSpendCurrency(currency.id, count);
    }

    void Give(const CurrencyRef& currency, int64_t count, IInventoryGiveReporter& reporter) override {
        persistent().Give(currency, count, reporter);
    }

    // With `checkPrice` false this tells only whether the amount is for sale at all; with true the
    // player must also hold the price. The bounds are tested first, so the products in
    // `GetExchangePrice` fit in 64 bits by the time it is called here.
    bool CanExchange(const CurrencyRef& currency, int64_t count, bool checkPrice) override {
        if (currency.exchangeStep < 1 || currency.exchangePrice.empty()) return false;
        // A negative count would have a negative price; the steps of one exchange are a 32-bit number.
        const int64_t steps = Steps(currency, count);
        if (count < 0 || steps > INT32_MAX) return false;
        // A price past the largest number is none that can be paid, nor counted.
        for (const auto& [id, amount] : currency.exchangePrice) {
            // A count of zero makes zero steps, which must not become a divisor.
            if (steps > 0 && amount > INT64_MAX / steps) return false;
        }
        return !checkPrice || inventory().CanTake(GetExchangePrice(currency, count));
    }

    ItemMap GetExchangePrice(const CurrencyRef& currency, int64_t count) override {
        return InventoryUtils::Multiply(currency.exchangePrice, Steps(currency, count));
    }

    void Exchange(const CurrencyRef& currency, int64_t count) override {
        if (!CanExchange(currency, count, true)) {
            throw Base::Exception(
                Base::Format("Can't exchange CurrencyRef '{0}' with amount of '{1}'", currency.id, count));
        }
        const ItemMap spent = GetExchangePrice(currency, count);
        const ItemMap received{{currency.id, count}};
        // Paid before it is received, so a failed charge grants nothing. Both calls go through the
        // inventory rules, since the price may consist of records kept by other storages.
        inventory().Take(spent);
        inventory().Give(received);
        _gameAnalytics.LogEcoSink("currency_exchange", currency.id.ToString(), spent);
        _gameAnalytics.LogEcoSource("currency_exchange", currency.id.ToString(), received);
    }

private:
    /// Every step begun is paid in full. Counted in whole numbers: a float has no room for the last units of a count
    /// past 16 million, and would charge a step too few.
    static int64_t Steps(const CurrencyRef& currency, int64_t count) {
        if (currency.exchangeStep < 1) return 0;
        // With a step of 10, a count of 20 makes 2 steps and 25 makes 2 whole ones plus a
        // remainder, so 3. A negative count leaves no positive remainder and is not rounded up.
        const int64_t whole = count / currency.exchangeStep;
        return count % currency.exchangeStep > 0 ? whole + 1 : whole;
    }

    IPersistentRules& persistent() const { return _playRules.persistent(); }

    IGameAnalytics& _gameAnalytics;
};

// Possession is the presence of the id in `state().accesses`; the number stored beside it is not
// read here.
class AccessRules final : public IAccessRules, RuleBase {
public:
    AccessRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics)
        : RuleBase(playRules), _gameAnalytics(gameAnalytics) {}

    bool HasAccess(const AccessRef* access) const override {
        return !access || state().accesses.ContainsKey(access->id);
    }

    bool CanTake(const AccessRef&, int64_t) override { return false; }

    void FillDetailedTakeReport(const AccessRef&, int64_t, IInventoryTakeReporter& reporter) override {
        reporter.NotSupported();
    }

    void Take(const AccessRef& access, int64_t count) override {
        throw Base::InvalidOperationException(
            Base::Format("Take operation is restricted for accesses! Trying to take a {0} in the amount of {1} pieces",
                         access.id, count));
    }

    void Give(const AccessRef& access, int64_t count, IInventoryGiveReporter& reporter) override {
        // An access already held is skipped before the reporter, the analytics and the event, so
        // the report shows nothing applied and the receiver hears of each access once.
        if (HasAccess(&access)) return;
        reporter.WillGive(access, count);
        _gameAnalytics.LogEcoSource("access", access.id.ToString(), {});
        // Stored before the event is sent, so a receiver that asks `HasAccess` already gets true.
        state().accesses.Add(access.id, 1);
        _playRules.eventReceiver().OnAccessAcquired(access);
    }

private:
    IGameAnalytics& _gameAnalytics;
};

}  // namespace

// The rules keep `operations` by reference, so it must outlive them. The same holds for the
// arguments of the other factories below.
std::unique_ptr<IInventoryRules> MakeInventoryRules(IPlayRules& playRules, IInventoryOperations& operations) {
    return std::make_unique<InventoryRules>(playRules, operations);
}

std::unique_ptr<IExchangeRules> MakeExchangeRules(IPlayRules& playRules, IExchangeOperations& operations) {
    return std::make_unique<ExchangeRules>(playRules, operations);
}

std::unique_ptr<ICurrencyRules> MakeCurrencyRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics) {
    return std::make_unique<CurrencyRules>(playRules, gameAnalytics);
}

std::unique_ptr<IAccessRules> MakeAccessRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics) {
    return std::make_unique<AccessRules>(playRules, gameAnalytics);
}

}  // namespace Qev::Qaz::Portable
