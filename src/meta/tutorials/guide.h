#pragma once

#include <optional>

#include "app/shell/meta_ui_model.h"
#include "app/shell/story_dialog_provider.h"
#include "foundation/preferences/local_client_prefs.h"
#include "meta/models/meta_model.h"
#include "meta/tutorials/steps.h"
#include "rules/game_analytics.h"

namespace Qev::Jub::Meta::Tutorial {

using namespace Model;
using Qaz::UI::Meta::MainMenuTab;
using Qaz::UI::Meta::UIElementId;
namespace Elements = Qaz::UI::Meta::UIElementIdFactory;

/// Names a step for analytics, after the action that it asks for.
struct TutorialEvent {
    std::string tutorialId;
    std::string stepId;
};

/// What a step puts on the screen: its elements stay tappable above a lock that takes all other taps.
struct Prompt {
    enum class Lock { OverLanding, OverDialogs };

    std::vector<UIElementId> highlights;
    /// The name of a template.
    std::string message;
    Lock lock = Lock::OverLanding;
    std::optional<TutorialEvent> whenLeft = std::nullopt;
};

/// Whether a new shop is still to be introduced. Its fanfare comes first, as it may lead to a lesson.
struct IsNewShopDue : std::function<bool()> {
    using function::function;
};

/// What every meta tutorial reads and steers, with the questions and the steps that they have in common.
class Guide {
public:
    Guide(std::shared_ptr<IMetaModel> meta, std::shared_ptr<Qaz::UI::Meta::IMetaUIModel> ui,
          std::shared_ptr<Qaz::UI::Meta::IMetaUICallbacks> callbacks, std::shared_ptr<IGameAnalytics> analytics,
          std::shared_ptr<Qaz::UI::IStoryDialogProvider> story, std::shared_ptr<Qaz::ILocalClientPrefs> prefs,
          IsNewShopDue isNewShopDue = {});

    IMetaModel& meta() const { return *_meta; }
    /// The player's, on this device: what a lesson must remember across starts that the saved state does not hold.
    Qaz::ILocalClientPrefs& prefs() const { return *_prefs; }
    Qaz::UI::Meta::IMetaUIModel& ui() const { return *_ui; }
    Qaz::UI::IStoryDialogProvider& story() const { return *_story; }

    bool IsOn(MainMenuTab tab) const { return _ui->selectedBottomTab().value() == tab; }
    bool IsUnlocked(const BottomBarTabRef* tab) const;
    /// The landing screen is shown, and no story dialog is due.
    bool IsLandingFree() const;
    /// The lessons wait while it holds.
    bool IsANewShopDue() const { return _isNewShopDue && _isNewShopDue(); }
    /// Open while no dialog but the tutorial's own covers the landing screen.
    Gate NotOverlapped() const;

    bool HasFinished(const TutorialMetaStepRef& step) const { return _meta->tutorial().HasFinishedMetaStep(step); }
    /// Does nothing if it is finished already.
    void Finish(const TutorialMetaStepRef& step) const;
    void Log(const TutorialEvent& event) const { _analytics->LogTutorialEvent(event.tutorialId, event.stepId); }

    /// Disposing the result takes the prompt away, and then sends its event. One over the landing screen waits while
    /// the landing is overlapped.
    Base::Disposable Show(const Prompt& prompt) const;
    /// A step's `run` that only shows the prompt.
    std::function<Base::Disposable()> Showing(Prompt prompt) const;
    /// The step that asks for a tab for as long as another is selected.
    TutorialStep::Parts AskForTab(MainMenuTab tab, std::string message,
                                  std::optional<TutorialEvent> whenLeft = std::nullopt) const;
    /// The step that shows a prompt until the player has tapped to continue, once in its life.
    TutorialStep::Parts Notice(Prompt prompt, Gate visible = nullptr) const;
    Base::Disposable OnTapToContinue(std::function<void()> action) const;

private:
    /// Puts the prompt on the screen at once.
    Base::Disposable Put(const Prompt& prompt) const;

    std::shared_ptr<IMetaModel> _meta;
    std::shared_ptr<Qaz::UI::Meta::IMetaUIModel> _ui;
    std::shared_ptr<Qaz::UI::Meta::IMetaUICallbacks> _callbacks;
    std::shared_ptr<IGameAnalytics> _analytics;
    std::shared_ptr<Qaz::UI::IStoryDialogProvider> _story;
    std::shared_ptr<Qaz::ILocalClientPrefs> _prefs;
    IsNewShopDue _isNewShopDue;
};

/// A tutorial that the landing screen runs, and whose content is one record.
template <class Record>
class LandingTutorial : public ITutorialStep {
public:
    LandingTutorial(const Record& stepRef, Guide guide) : _stepRef(stepRef), _guide(std::move(guide)) {}

protected:
    const Record& _stepRef;
    Guide _guide;
};

}  // namespace Qev::Jub::Meta::Tutorial
