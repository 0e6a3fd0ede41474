#include "meta/tutorials/guide.h"

#include "content/records/records.h"

namespace Qev::Jub::Meta::Tutorial {

Guide::Guide(std::shared_ptr<IMetaModel> meta, std::shared_ptr<Qaz::UI::Meta::IMetaUIModel> ui,
             std::shared_ptr<Qaz::UI::Meta::IMetaUICallbacks> callbacks, std::shared_ptr<IGameAnalytics> analytics,
             std::shared_ptr<Qaz::UI::IStoryDialogProvider> story, std::shared_ptr<Qaz::ILocalClientPrefs> prefs,
             IsNewShopDue isNewShopDue)
    : _meta(std::move(meta)),
      _ui(std::move(ui)),
      _callbacks(std::move(callbacks)),
      _analytics(std::move(analytics)),
      _story(std::move(story)),
      _prefs(std::move(prefs)),
      _isNewShopDue(std::move(isNewShopDue)) {}

bool Guide::IsUnlocked(const BottomBarTabRef* tab) const {
    const MissionRef* required = Base::Deref(tab).requiredMissionRef;
    return !required || _meta->missions().IsUnlocked(*required);
}

bool Guide::IsLandingFree() const {
    return !_ui->IsElementHidden(Elements::LandingScreen()) && !_story->IsDialogsToShowExists();
}

Gate Guide::NotOverlapped() const {
    return [ui = _ui] { return !ui->IsLandingOverlapped(); };
}

void Guide::Finish(const TutorialMetaStepRef& step) const {
    if (!HasFinished(step)) _meta->tutorial().FinishMetaStep(step);
}

// A prompt over the landing screen is about the screen: while a dialog covers it, or the news of the start is still
// to come, the prompt waits, and it comes back once they have gone. One over dialogs points into the dialog that the
// player has opened on its word.
Base::Disposable Guide::Show(const Prompt& prompt) const {
    const auto shown = std::make_shared<Base::CompositeDisposable>();
    if (prompt.lock == Prompt::Lock::OverDialogs) {
        shown->Add(Put(prompt));
    } else {
        const auto put = std::make_shared<Base::SerialDisposable>();
        shown->Add(Rx::EveryUpdate()
                       .StartWith()
                       .Select([ui = _ui] { return !ui->IsLandingOverlapped(); })
                       .DistinctUntilChanged()
                       .Subscribe([put, guide = *this, prompt](bool isFree) {
                           put->Set(isFree ? guide.Put(prompt) : Base::Disposable());
                       }));
        shown->Add(put);
    }
    if (prompt.whenLeft) shown->OnDispose([guide = *this, event = *prompt.whenLeft] { guide.Log(event); });
    return shown;
}

Base::Disposable Guide::Put(const Prompt& prompt) const {
    const auto put = std::make_shared<Base::CompositeDisposable>();
    for (const UIElementId& element : prompt.highlights) put->Add(_ui->HighlightElement(element));
    put->Add(_ui->ShowTutorialMessage(prompt.message));
    put->Add(prompt.lock == Prompt::Lock::OverLanding ? _ui->LockScreenOverLanding() : _ui->LockScreenOverDialogs());
    return put;
}

std::function<Base::Disposable()> Guide::Showing(Prompt prompt) const {
    return [guide = *this, prompt = std::move(prompt)] { return guide.Show(prompt); };
}

TutorialStep::Parts Guide::AskForTab(MainMenuTab tab, std::string message,
                                     std::optional<TutorialEvent> whenLeft) const {
    return {.active = [guide = *this, tab] { return !guide.IsOn(tab); },
            .visible = NotOverlapped(),
            .run = Showing({.highlights = {Elements::BottomBarTab(tab)},
                            .message = std::move(message),
                            .whenLeft = std::move(whenLeft)})};
}

// The back key goes on from a notice as a tap does, as it closes a notice that is no lesson's: the notice asks for
// nothing but that the player has read it.
TutorialStep::Parts Guide::Notice(Prompt prompt, Gate visible) const {
    const auto wasTapped = std::make_shared<bool>(false);
    const auto show = [guide = *this, prompt = std::move(prompt), wasTapped] {
        std::vector<Base::Disposable> shown{guide.Show(prompt), guide.OnTapToContinue([=] { *wasTapped = true; })};
        const auto tap = [callbacks = guide._callbacks] { callbacks->onTapToContinue().OnNext(); };
        for (const UIElementId& element : prompt.highlights) shown.push_back(guide._ui->TapOnBackKey(element, tap));
        return Base::Disposable::Combine(shown);
    };
    return {.active = [wasTapped] { return !*wasTapped; }, .visible = std::move(visible), .run = show};
}

Base::Disposable Guide::OnTapToContinue(std::function<void()> action) const {
    return _callbacks->onTapToContinue().Subscribe(std::move(action));
}

}  // namespace Qev::Jub::Meta::Tutorial
