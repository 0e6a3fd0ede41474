/*
 * Puts the rules for tutorial steps, story dialogs and bottom bar locks behind the interfaces that
 * callers get from the factories at the end. Progress is read from the rules object on each call,
 * while a change goes to the rules first and then to the protocol. The tutorial model also sorts
 * its mission bindings once, at construction, and answers mission lookups from those two lists.
 */
#include "meta/models/story.h"

#include "content/records/records.h"
#include "meta/models/model_context.h"

namespace Qev::Jub::Meta::Model {
namespace {

// Sorts by region order first and mission order second, so mission 5 of region 1 comes before
// mission 1 of region 2. A mission without a region counts as region order 0. Equal keys keep the
// order in which GetAll returned them. Each binding needs a mission, because the sort key is read
// from it.
template <class Binding>
std::vector<const Binding*> InMapOrder(const IReference& reference) {
    std::vector<const Binding*> bindings = reference.GetAll<Binding>();
    std::ranges::stable_sort(bindings, {}, [](const Binding* binding) {
        const MissionRef& mission = Base::Deref(binding->missionRef);
        return std::pair(mission.regionRef ? mission.regionRef->order : 0, mission.order);
    });
    return bindings;
}

class TutorialModel final : public FeatureModel, public ITutorialModel {
public:
    // The base takes the context first, since rules() is used by the initialisers that follow; the
    // parameter has been moved from by then. The step lists are not rebuilt later.
    explicit TutorialModel(ContextPtr context)
        : FeatureModel(std::move(context)),
          _tutorial(rules().tutorial()),
          _modeStepRefs(InMapOrder<MissionTutorialRef>(rules().reference())),
          _autostartStepRefs(InMapOrder<MissionAutostartRef>(rules().reference())) {}

    const TutorialConfigRef& configRef() const override { return Base::Deref(rules().configRef().tutorialConfigRef); }
    bool HasFinishedTutorial() const override { return _tutorial.HasFinishedTutorial(); }
    bool HasFinishedMetaStep(const TutorialMetaStepRef& step) const override {
        return _tutorial.HasFinishedMetaStep(step);
    }
    bool HasFinishedGameplayStep(const GameplayTutorialStepRef& step) const override {
        return _tutorial.HasFinishedGameplayStep(step);
    }

    // The rules change before the commit, so whatever Commit sets off already reads them with the
    // step finished. Unlike the Register methods, this commits without asking IsOffered.
    void FinishGameplayStep(const GameplayTutorialStepRef& step) override {
        _tutorial.FinishGameplayStep(step);
        _context->Commit(protocol().FinishGameplayTutorialStep(step));
    }

    void FinishMetaStep(const TutorialMetaStepRef& step) override {
        _tutorial.FinishMetaStep(step);
        _context->Commit(protocol().FinishMetaTutorialStep(step));
    }

    const GameplayTutorialStepRef* FindGameplayStepForMmr(int64_t mmr) const override {
        const auto steps = _tutorial.GetModeStepsForMmr(mmr);
        // Calling front() on an empty vector is undefined, so no match becomes null.
        return steps.empty() ? nullptr : steps.front();
    }

    // Mode bindings are tried before autostart ones, in the order GetModeStepsForMission gives
    // them. A binding without a gameplay step is passed over, as is a finished step.
    const GameplayTutorialStepRef* FindGameplayStepForMission(const MissionRef& mission) const override {
        for (const MissionTutorialBaseRef* binding : GetModeStepsForMission(mission)) {
            const GameplayTutorialStepRef* step = binding->gameplayTutorialRef;
            if (step && !HasFinishedGameplayStep(*step)) return step;
        }
        return nullptr;
    }

    // Copies both sorted lists into one vector of base pointers and keeps the bindings of this
    // mission, so map order holds within each kind but not across them. Missions are matched by
    // id, not by address.
    std::vector<const MissionTutorialBaseRef*> GetModeStepsForMission(const MissionRef& mission) const override {
        std::vector<const MissionTutorialBaseRef*> bindings(_modeStepRefs.begin(), _modeStepRefs.end());
        bindings.insert(bindings.end(), _autostartStepRefs.begin(), _autostartStepRefs.end());
        std::erase_if(bindings, [&](const auto* binding) { return binding->missionRef->id != mission.id; });
        return bindings;
    }
    const std::vector<const MissionTutorialRef*>& GetAllModeSteps() const override { return _modeStepRefs; }
    const std::vector<const MissionAutostartRef*>& GetAllAutostartSteps() const override { return _autostartStepRefs; }

    bool HasChangedNickname() const override {
        return HasFinishedMetaStep(Base::Deref(configRef().changeNicknameStep));
    }
    void OnNicknameChanged() override {
        // A second nickname change finds the step finished and commits nothing. HasChangedNickname
        // has already passed the same pointer through Deref, so it is dereferenced directly here.
        if (!HasChangedNickname()) FinishMetaStep(*configRef().changeNicknameStep);
    }

    // Only the protocol call depends on IsOffered; the rules are updated and listeners notified
    // either way.
    void RegisterWin() override {
        _tutorial.RegisterWin();
        if (IsOffered("RegisterWin")) protocol().RegisterWin();
        _context->NotifyChanged();
    }

    int RegisterFail() override {
        // Taken before the protocol call and the notification, so the result belongs to this loss
        // even if a listener changes the count.
        const int failsRemaining = _tutorial.RegisterFail();
        if (IsOffered("RegisterFail")) protocol().RegisterFail();
        _context->NotifyChanged();
        return failsRemaining;
    }

    int GetGamesTillNextReminderShow() const override { return _tutorial.GetGamesTillNextReminderShow(); }

    void RegisterReminderShow() override {
        _tutorial.RegisterReminderShow();
        if (IsOffered("RegisterReminderShow")) protocol().RegisterReminderShow();
        _context->NotifyChanged();
    }

private:
    // Not owned: the rules must outlive this model.
    ITutorialRules& _tutorial;
    std::vector<const MissionTutorialRef*> _modeStepRefs;
    std::vector<const MissionAutostartRef*> _autostartStepRefs;
};

class DialogsMetaModel final : public FeatureModel, public IDialogsMetaModel {
public:
    using FeatureModel::FeatureModel;

    std::vector<const DialogRef*> GetNotFinishedDialogs(DialogTypes dialogType) const override {
        return rules().dialogs().GetNotFinishedDialogs(dialogType);
    }
    bool IsFinished(const DialogRef& dialog) const override { return rules().dialogs().IsFinished(dialog); }
    CanFinishDialogCheckFlags CanFinish(const DialogRef& dialog) const override {
        return rules().dialogs().CanFinish(dialog);
    }

    void Finish(const DialogRef& dialog) override {
        rules().dialogs().Finish(dialog);
        // The protocol call sits in a lambda, so it is made only if CommitIfOffered runs it. The
        // rules have finished the dialog by then in any case.
        CommitIfOffered("FinishDialog", [&] { return protocol().FinishDialog(dialog); });
    }
};

class BottomBarLocksModel final : public FeatureModel, public IBottomBarLocksModel {
public:
    using FeatureModel::FeatureModel;

    bool IsLockActive(const BottomBarTabRef& tab) const override {
        return rules().bottomBarLocksRules().IsLockActive(tab);
    }
};

}  // namespace

std::unique_ptr<ITutorialModel> MakeTutorialModel(ContextPtr context) {
    return std::make_unique<TutorialModel>(std::move(context));
}

std::unique_ptr<IDialogsMetaModel> MakeDialogsMetaModel(ContextPtr context) {
    return std::make_unique<DialogsMetaModel>(std::move(context));
}

std::unique_ptr<IBottomBarLocksModel> MakeBottomBarLocksModel(ContextPtr context) {
    return std::make_unique<BottomBarLocksModel>(std::move(context));
}

}  // namespace Qev::Jub::Meta::Model
