#include "meta/tutorials/upgrade_tutorials.h"

#include <algorithm>
#include <iterator>

#include "content/records/records.h"

namespace Qev::Jub::Meta::Tutorial {
namespace {

using enum MainMenuTab;

bool CanUpgrade(const Guide& guide, const DecorRef& decor) {
    return guide.meta().decor().CanUpgrade(decor) == UpgradeDecorErrorCode::None;
}

/// Where the decor lesson began: its decor, and that decor's level then. Noted as the lesson takes up its decor and
/// kept until the lesson is over, so that after an end of the program the lesson goes on from the level where it began:
/// it asks again for a purchase not yet made, and once the purchase has been made, its last prompt comes back with the
/// list.
class DecorLessonStart {
public:
    explicit DecorLessonStart(const Guide& guide)
        : _guide(guide), _stepId(Base::Deref(guide.meta().tutorial().configRef().upgradeDecorStep).id.ToString()) {}

    /// The noted decor, if it is one of these.
    const DecorRef* FindIn(const std::vector<const DecorRef*>& decors) const {
        const std::string noted = _guide.prefs().GetString(DecorKey());
        const auto isNoted = [&noted](const DecorRef* decor) { return decor->id.ToString() == noted; };
        const auto found = std::ranges::find_if(decors, isNoted);
        return noted.empty() || found == decors.end() ? nullptr : *found;
    }

    bool HasRaised(const DecorRef& decor) const { return Level(decor) > LevelOf(decor); }

    /// The level at which the lesson began with this decor, which this notes if it has not yet.
    int LevelOf(const DecorRef& decor) const {
        if (FindIn({&decor})) return static_cast<int>(_guide.prefs().GetInt(LevelKey()));
        // An earlier version noted only that the purchase had been made.
        const int before = _guide.prefs().GetBool(LegacyBoughtKey()) ? std::max(Level(decor) - 1, 0) : Level(decor);
        _guide.prefs().SetInt(LevelKey(), before);
        _guide.prefs().SetString(DecorKey(), decor.id.ToString());
        return before;
    }

    void Forget() const {
        for (const std::string& key : {DecorKey(), LevelKey(), LegacyBoughtKey()}) _guide.prefs().DeleteKey(key);
    }

private:
    int Level(const DecorRef& decor) const { return _guide.meta().decor().GetCurrentLevel(decor); }
    std::string DecorKey() const { return "decor_lesson_decor_" + _stepId; }
    std::string LevelKey() const { return "decor_lesson_level_" + _stepId; }
    std::string LegacyBoughtKey() const { return "decor_lesson_bought_" + _stepId; }

    Guide _guide;
    std::string _stepId;
};

bool IsAtHand(const Guide& guide, const DecorRef& decor) {
    return guide.meta().missions().GetSelectedRegion().id == Base::Deref(decor.regionRef).id;
}

/// The decor is still at the level where the lesson began, and can be bought now. Only a decor of the shop on the
/// screen: for one of another shop the lock would leave no button to tap.
bool IsAwaited(const Guide& guide, const DecorRef& decor, int initialLevel) {
    return guide.meta().decor().GetCurrentLevel(decor) == initialLevel && CanUpgrade(guide, decor) &&
           IsAtHand(guide, decor);
}

TutorialStepSequence DecorSequence(Gate isActive, const DecorRef& decor, const UpgradeDecorTutorialRef& messages,
                                   const Guide& guide, const Rx::Subject<>& onFinished) {
    const MissionRegionRef& region = Base::Deref(decor.regionRef);
    const auto level = [guide, &decor] { return guide.meta().decor().GetCurrentLevel(decor); };
    const bool isFinished = guide.HasFinished(Base::Deref(guide.meta().tutorial().configRef().upgradeDecorStep));
    const int initialLevel = isFinished ? level() : DecorLessonStart(guide).LevelOf(decor);
    const auto isAwaited = [guide, &decor, initialLevel] { return IsAwaited(guide, decor, initialLevel); };
    const auto isRaised = [=] { return level() > initialLevel; };
    const auto isListOpen = [guide, list = Elements::DecorsList(region)] { return guide.ui().IsElementVisible(list); };
    const auto isHome = [guide] { return guide.IsOn(Home); };

    const Prompt openList{.highlights = {Elements::RegionDecorsButton(region)},
                          .message = messages.openDialogMessagePrefab,
                          .whenLeft = TutorialEvent{"meta", "tap_deco"}};
    const Prompt upgrade{.highlights = {Elements::DecorUpgradeButton(decor)},
                         .message = messages.pressUpgradeMessagePrefab,
                         .lock = Prompt::Lock::OverDialogs,
                         .whenLeft = TutorialEvent{"meta", "tap_upgrade_deco"}};
    const Prompt leave{.highlights = {Elements::DecorListCloseButton()},
                       .message = messages.pressBackButtonMessagePrefab,
                       .lock = Prompt::Lock::OverDialogs};
    const auto showLast = [=] {
        return Base::Disposable::Combine({guide.Show(leave), Base::Disposable::Create([=] { onFinished.OnNext(); })});
    };
    // Once the decor has been bought, nothing is shown until its list is open: then the last prompt asks to close it.
    return {[=] { return (!isActive || isActive()) && (isAwaited() || isRaised()); },
            MakeSteps({
                OnlyWhile(isAwaited, guide.AskForTab(Home, messages.openScreenMessagePrefab)),
                {.active = [=] { return isHome() && !isListOpen() && isAwaited(); }, .run = guide.Showing(openList)},
                {.active = [=] { return isHome() && isListOpen() && isAwaited(); }, .run = guide.Showing(upgrade)},
                {.active = [=] { return isHome() && isListOpen() && isRaised(); }, .run = showLast},
            })};
}

std::vector<StepPtr> CustomerSteps(const CustomerRef& customer, const UpgradeCustomerTutorialRef& messages,
                                   const Guide& guide) {
    const auto event = [](const char* step) { return TutorialEvent{"customer_upgrade", step}; };
    const UIElementId card = Elements::CustomerListItem(customer);
    const Prompt select{
        .highlights = {card}, .message = messages.selectCustomerMessagePrefab, .whenLeft = event("tap_customer")};
    const Prompt upgrade{.highlights = {Elements::CustomerUpgradeButton(customer)},
                         .message = messages.pressUpgradeMessagePrefab,
                         .whenLeft = event("customer_upgrade_sucess")};
    return MakeSteps({
        guide.AskForTab(Customers, messages.openScreenMessagePrefab, event("tap_customer_upgrade")),
        {.active = [=] { return !guide.ui().IsElementSelected(card); },
         .visible = guide.NotOverlapped(),
         .run = guide.Showing(select)},
        {.visible = guide.NotOverlapped(), .run = guide.Showing(upgrade)},
    });
}

}  // namespace

UpgradeDecorTutorialSequence::UpgradeDecorTutorialSequence(Gate isActive, const DecorRef& decor,
                                                           const UpgradeDecorTutorialRef& messages, const Guide& guide,
                                                           const Rx::Subject<>& onTutorialFinished)
    : TutorialStepSequence(DecorSequence(std::move(isActive), decor, messages, guide, onTutorialFinished)) {}

Base::Disposable UpgradeAnyDecorTutorialSequence::Run(const Rx::Observable<>& update) {
    const DecorRef* decor = FindDecor();
    if (!decor) throw Base::InvalidOperationException("No decor can be upgraded.");
    return UpgradeDecorTutorialSequence({}, *decor, _messages, _guide, _onStepComplete).Run(update);
}

const DecorRef* UpgradeAnyDecorTutorialSequence::FindDecor() const {
    std::vector<const DecorRef*> decors;
    for (const MissionRegionRef* region : _guide.meta().missions().GetAllRegions()) {
        std::ranges::copy(_guide.meta().decor().GetListOfItems(region), std::back_inserter(decors));
    }
    const auto first =
        std::ranges::find_if(decors, [this](const DecorRef* decor) { return CanUpgrade(_guide, *decor); });
    const DecorLessonStart start(_guide);
    if (first == decors.end()) {
        // With nothing to buy the lesson gives way, its last prompt too; it begins afresh once something can be bought.
        start.Forget();
        return nullptr;
    }
    // A lesson whose purchase an end of the program parted from its last prompt goes on with its decor, as the run
    // that it cut would have.
    if (const DecorRef* begun = start.FindIn(decors); begun && start.HasRaised(*begun)) return begun;
    // The first decor that can be bought, as long as its shop is the one on the screen.
    return IsAtHand(_guide, **first) ? *first : nullptr;
}

MetaTutorial_UpgradeDecor::MetaTutorial_UpgradeDecor(const UpgradeDecorStepRef& stepRef, Guide guide)
    : LandingTutorial(stepRef, std::move(guide)) {
    const Rx::Subject<> completed;
    const auto finish = [this] {
        _guide.Finish(_stepRef);
        DecorLessonStart(_guide).Forget();
    };
    completed.Subscribe(finish).AddTo(*this);
    const UpgradeDecorTutorialRef& messages = Base::Deref(stepRef.tutorialRef);
    if (stepRef.decorRef) {
        _step = std::make_shared<UpgradeDecorTutorialSequence>(Gate(), *stepRef.decorRef, messages, _guide, completed);
    } else {
        _step = std::make_shared<UpgradeAnyDecorTutorialSequence>(messages, _guide, completed);
    }
}

bool MetaTutorial_UpgradeDecor::IsActive() const { return !_guide.HasFinished(_stepRef) && _step->IsActive(); }

UpgradeCustomerTutorialSequence::UpgradeCustomerTutorialSequence(Gate isActive, const CustomerRef& customer,
                                                                 const UpgradeCustomerTutorialRef& messages,
                                                                 const Guide& guide)
    : TutorialStepSequence(std::move(isActive), CustomerSteps(customer, messages, guide)) {}

Base::Disposable UpgradeAnyCustomerTutorialSequence::Run(const Rx::Observable<>& update) {
    const CustomerRef* customer = FindCustomer();
    if (!customer) throw Base::InvalidOperationException("No customer can be upgraded.");
    return UpgradeCustomerTutorialSequence({}, *customer, _messages, _guide).Run(update);
}

const CustomerRef* UpgradeAnyCustomerTutorialSequence::FindCustomer() const {
    const ICustomersModel& customers = _guide.meta().customers();
    for (const CustomerRef* customer : customers.GetListOfCustomers()) {
        if (customers.CanUpgradeRelationshipLevel(*customer) == UpgradeCustomerErrorCode::None) return customer;
    }
    return nullptr;
}

MetaTutorial_UpgradeCustomer::MetaTutorial_UpgradeCustomer(const UpgradeCustomerStepRef& stepRef, Guide guide,
                                                           GiftReputationToCustomer repGiver)
    : LandingTutorial(stepRef, std::move(guide)),
      _step(Base::Deref(stepRef.tutorialRef), _guide),
      _repGiver(std::move(repGiver)) {}

bool MetaTutorial_UpgradeCustomer::IsActive() const {
    if (_guide.HasFinished(_stepRef) || !_guide.IsUnlocked(_stepRef.tabRef)) return false;
    if (_step.IsActive()) return true;
    const CustomerRef& customer = Base::Deref(_stepRef.guaranteedCustomer);
    return _guide.meta().inventory().CanTake(_guide.meta().customers().GetNextRelationshipUpgradePrice(customer));
}

Base::Disposable MetaTutorial_UpgradeCustomer::Run(const Rx::Observable<>& update) {
    const CustomerRef& customer = Base::Deref(_stepRef.guaranteedCustomer);
    _repGiver(customer, _guide.meta().customers().GetNextRelationshipPoints(customer));
    return _step.Run(update);
}

}  // namespace Qev::Jub::Meta::Tutorial
