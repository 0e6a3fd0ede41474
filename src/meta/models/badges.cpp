/*
 * Counts what waits in five areas of the meta game, and remembers in the preferences which
 * customers and quests the player has seen. The shared base answers zero for a disabled badge and
 * otherwise asks the area's own `Count()`, which reads the meta models afresh. Changes to the seen
 * marks or to the disabling raise the context's change event, so that listeners can ask again.
 * Badges without seen marks follow the state of the game or the support desk alone.
 */
#include "meta/models/badges.h"

#include "base/format.h"
#include "content/records/records.h"
#include "meta/models/meta_model.h"
#include "meta/models/model_context.h"
#include "services/sdk/support_desk.h"

namespace Qev::Jub::Meta::Model {
namespace {

BadgeCounter RedIf(bool condition) { return {.red = condition ? 1 : 0}; }

/// Disabling, which is the same for all badges.
class Badge : public FeatureModel, public virtual IBadge {
public:
    // Only a reference to the meta model is kept, so the model has to outlive its badges.
    Badge(ContextPtr context, IMetaModel& meta) : FeatureModel(std::move(context)), _meta(meta) {}

    // Final, so that an area supplies just its count and cannot bypass the disabling.
    BadgeCounter GetTotalBadgeCounter() const final { return isDisabled() ? BadgeCounter::zero : Count(); }
    // Stays empty for support, decor and regions, whose badges show a state that looking at them
    // does not change.
    void MarkAllAsShown() override {}

    Base::Disposable DisableBadges() final {
        // A count and not a flag, since several holders may disable the same badge. After two
        // calls it is 2; disposing one result leaves 1, and the badge is still disabled.
        ++*_disabledTokesCount;
        _context->NotifyChanged();
        // Captures the shared counter and the context, not `this`, so the result may be disposed
        // after the badge is gone.
        return Base::Disposable::Create([count = _disabledTokesCount, context = _context] {
            --*count;
            context->NotifyChanged();
        });
    }

protected:
    virtual BadgeCounter Count() const = 0;
    bool isDisabled() const { return *_disabledTokesCount > 0; }
    bool IsSeen(const std::string& key) const { return _context->prefs().GetBool(key); }

    /// Empty keys are skipped. Raises the change event once if anything was new.
    void MarkSeen(const std::vector<std::string>& keys) const {
        bool isChanged = false;
        for (const std::string& key : keys) {
            if (key.empty() || IsSeen(key)) continue;
            _context->prefs().SetBool(key, true);
            isChanged = true;
        }
        // Raised after the loop, so a listener that recounts finds all the keys written. With
        // nothing new there is no event, so a listener that marks the same records again does not
        // set off an endless round.
        if (isChanged) _context->NotifyChanged();
    }

    IMetaModel& _meta;

private:
    std::shared_ptr<int> _disabledTokesCount = std::make_shared<int>(0);
};

class BadgeSupportModel final : public Badge {
public:
    BadgeSupportModel(ContextPtr context, IMetaModel& meta, const Qaz::ITobelSupport& supportDesk)
        : Badge(std::move(context), meta), _newTickets(supportDesk.newTickets()) {
        // The subscription belongs to the context, not to this badge, yet it uses `this`: the
        // badge has to stay alive until the context's disposables are released.
        _newTickets.Changes().Subscribe([this] { _context->NotifyChanged(); }).AddTo(*_context);
    }

private:
    // At most 1, because the property tells whether there are new tickets and not how many.
    BadgeCounter Count() const override { return RedIf(_newTickets.value()); }

    Rx::ReadOnlyProperty<bool> _newTickets;
};

class BadgeCustomersModel final : public Badge, public IBadgeEntity {
public:
    using Badge::Badge;

    BadgeCounter GetBadgeCounter(const EntityRef& record) const override {
        const std::string key = KeyOf(record);
        // The base guards only the total. A single record can be asked for directly, so the
        // disabling is tested here as well.
        return RedIf(!isDisabled() && !key.empty() && !IsSeen(key));
    }
    void MarkAsShown(const EntityRef& record) override { MarkSeen({KeyOf(record)}); }

    void MarkAllAsShown() override {
        std::vector<std::string> keys;
        // Locked customers give an empty key, which `MarkSeen` skips. They are therefore still new
        // when they are unlocked later.
        for (const CustomerRef* customer : _meta.customers().GetListOfCustomers()) keys.push_back(KeyOf(*customer));
        MarkSeen(keys);
    }

private:
    /// Empty for anything but an unlocked customer.
    std::string KeyOf(const EntityRef& record) const {
        // A record of another type makes `customer` null, and the lock is not looked up.
        const auto* customer = record.As<CustomerRef>();
        return customer && _meta.customers().IsUnlocked(*customer) ? "seen_" + record.id.ToString() : "";
    }

    BadgeCounter Count() const override {
        BadgeCounter total;
        for (const CustomerRef* customer : _meta.customers().GetListOfCustomers())
            total = total + GetBadgeCounter(*customer);
        return total;
    }
};

class BadgeRegionDecorModel final : public Badge, public IBadgeEntity {
public:
    using Badge::Badge;

    BadgeCounter GetBadgeCounter(const EntityRef& record) const override {
        const auto* decor = record.As<DecorRef>();
        // `decor` is null for a record of another type, so it is tested before it is dereferenced.
        const bool canUpgrade =
            !isDisabled() && decor && _meta.decor().CanUpgrade(*decor) == UpgradeDecorErrorCode::None;
        return {.green = canUpgrade ? 1 : 0};
    }
    // The badge goes when the upgrade is no longer possible, not when it has been looked at.
    void MarkAsShown(const EntityRef&) override {}

private:
    BadgeCounter Count() const override {
        const MissionRegionRef& region = _meta.missions().GetSelectedRegion();
        BadgeCounter total;
        // Only the selected region counts, and a locked one gives zero even if it has decor that
        // could be upgraded.
        if (!_meta.missions().IsUnlocked(region)) return total;
        for (const DecorRef* decor : _meta.decor().GetListOfItems(&region)) total = total + GetBadgeCounter(*decor);
        return total;
    }
};

class BadgeQuestsModel final : public Badge, public IBadgeEntity {
public:
    BadgeQuestsModel(ContextPtr context, IMetaModel& meta) : Badge(std::move(context), meta), _quests(meta.quests()) {
        // Runs at every change of the context, so `ForgetPastDailyQuests` has to return early when
        // there was no reset.
        _context->changed().Subscribe([this] { ForgetPastDailyQuests(); }).AddTo(*_context);
    }

    BadgeCounter GetBadgeCounter(const EntityRef& record) const override {
        const std::string key = KeyOf(record.id);
        return RedIf(isDisabled() || key.empty() || !IsSeen(key));
    }
    void MarkAsShown(const EntityRef& record) override { MarkSeen({KeyOf(record.id)}); }

    void MarkAllAsShown() override {
        std::vector<std::string> keys;
        for (const auto& quest : CurrentQuests()) keys.push_back(KeyOf(quest->questRef().id));
        MarkSeen(keys);
    }

private:
    // Apart from `KeyOf`, because the clean-up needs the keys of quests that are no longer
    // current, for which `KeyOf` gives nothing.
    static std::string DailyKey(const EntityRefId& id) { return "seen_quest_daily_" + id.ToString(); }
    static bool Holds(const QuestSlots& slots, const EntityRefId& id) {
        return std::ranges::any_of(slots, [&](const QuestSlotPtr& slot) { return slot->questId == id; });
    }

    /// Empty for anything but a current quest.
    std::string KeyOf(const EntityRefId& id) const {
        // The daily slots are searched first, so a quest held in both lists uses its daily key.
        if (Holds(_quests.currentDailyQuestStates(), id)) return DailyKey(id);
        return Holds(_quests.currentStoryQuestStates(), id) ? "seen_quest_story_" + id.ToString() : "";
    }

    std::vector<std::shared_ptr<IQuestModel>> CurrentQuests() const {
        std::vector<std::shared_ptr<IQuestModel>> quests;
        for (const auto& slot : _quests.currentDailyQuestStates()) quests.push_back(_quests.GetDailyQuestModel(slot));
        for (const auto& slot : _quests.currentStoryQuestStates()) quests.push_back(_quests.GetStoryQuestModel(slot));
        return quests;
    }

    BadgeCounter Count() const override {
        BadgeCounter total;
        for (const auto& quest : CurrentQuests()) {
            // A quest adds one at most, even if it is both unseen and has a `CanClaimReward()` of
            // 0.
            total = total + RedIf(!IsSeen(KeyOf(quest->questRef().id)) || quest->CanClaimReward() == 0);
        }
        return total;
    }

    void ForgetPastDailyQuests() {
        const Base::DateTime resetTime = _quests.lastDailyQuestsResetTime();
        // Stores the new time and compares the old one in a single step, so the clean-up runs once
        // per reset. If T1 is stored and the model still says T1, it returns; at T2 it stores T2
        // and goes on.
        if (std::exchange(_lastQuestsResetTime, resetTime) == resetTime) return;
        for (const DailyQuestRef* quest : rules().reference().GetAll<DailyQuestRef>()) {
            // A daily quest that comes back after a later reset then counts as new again. The keys
            // of current daily quests stay, and story keys are not touched.
            if (!Holds(_quests.currentDailyQuestStates(), quest->id)) _context->prefs().DeleteKey(DailyKey(quest->id));
        }
    }

    IQuestsModel& _quests;
    Base::DateTime _lastQuestsResetTime;
};

class BadgeRegionModel final : public Badge {
public:
    using Badge::Badge;

private:
    // Looks at all regions, not just the selected one. A region adds one for as long as its reward
    // can be claimed.
    BadgeCounter Count() const override {
        const IMissionsModel& missions = _meta.missions();
        BadgeCounter total;
        for (const MissionRegionRef* region : missions.GetAllRegions()) {
            const auto refusal = missions.CanClaimRegionPersistentReward(*region);
            total = total + RedIf(refusal == CanClaimRegionPersistentRewardCheckFlags::NoError);
        }
        return total;
    }
};

class BadgesModel final : public IBadgesModel {
public:
    BadgesModel(const ContextPtr& context, IMetaModel& meta, const Qaz::ITobelSupport& supportDesk)
        : _support(context, meta, supportDesk),
          _customers(context, meta),
          _decor(context, meta),
          _quests(context, meta),
          _regions(context, meta) {}

    IBadge& support() override { return _support; }
    IBadgeEntity& customers() override { return _customers; }
    IBadgeEntity& decor() override { return _decor; }
    IBadgeEntity& quests() override { return _quests; }
    IBadge& regions() override { return _regions; }

    int currentAppBadgesCount() const override {
        int red = 0;
        for (const IBadge* badge :
             std::initializer_list<const IBadge*>{&_support, &_customers, &_decor, &_quests, &_regions}) {
            // Green is left out, so decor, which fills in green alone, adds nothing to the icon.
            // With support at 1, customers at 2, decor at 3 green and quests at 1, the result is
            // 4. A disabled badge adds 0.
            red += badge->GetTotalBadgeCounter().red;
        }
        return red;
    }

private:
    BadgeSupportModel _support;
    BadgeCustomersModel _customers;
    BadgeRegionDecorModel _decor;
    BadgeQuestsModel _quests;
    BadgeRegionModel _regions;
};

}  // namespace

std::string BadgeCounter::ToString() const { return Base::Format("(red:{0}, green:{1})", red, green); }

std::unique_ptr<IBadgesModel> MakeBadgesModel(ContextPtr context, IMetaModel& meta,
                                              std::shared_ptr<Qaz::ITobelSupport> supportDesk) {
    // The support desk itself is not kept: its badge takes only the property for new tickets.
    return std::make_unique<BadgesModel>(context, meta, Base::Deref(supportDesk));
}

}  // namespace Qev::Jub::Meta::Model
