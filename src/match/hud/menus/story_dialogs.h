#pragma once

#include "app/shell/root_view_model.h"
#include "app/shell/story_dialog_provider.h"
#include "match/hud/names.h"
#include "match/simulation/lockstep/gameplay_controller.h"

namespace Qev::Jub::Meta::Model {
class IMetaModel;
}

namespace Qev::Qaz::UI::Game {

/// The registry of all the conditions that a dialog of a match may have.
std::shared_ptr<IStoryDialogConditions> MakeMatchStoryConditions(
    const WorldProperty& world, const GameplayStartupParameters& parameters,
    const std::shared_ptr<Jub::Meta::Model::IMetaModel>& meta);

/// Interrupts a match with each unfinished gameplay dialog as soon as its conditions hold, and then finishes it.
class StoryDialogGameplayProvider final : public StoryDialogProviderBase {
public:
    StoryDialogGameplayProvider(std::shared_ptr<IGameplayController> controller, std::shared_ptr<IRootViewModel> root,
                                std::shared_ptr<Jub::Meta::Model::IMetaModel> meta,
                                StoryDialogViewModelFactoryDelegate makeDialog,
                                std::shared_ptr<IStoryDialogConditions> conditions);

    /// Checks the dialogs in every published world. A dialog may be due at once, so this is not part of construction.
    void Watch(const WorldProperty& world);
    /// Pauses the match from the next frame on, until the result is disposed. Only one pause can be held.
    Base::Disposable PauseGame();

private:
    Async::Task<> ShowStoryDialogImpl() override;
    void OnShown(const DialogRef& dialog);
    Base::Disposable PauseOnNextFrame();

    std::shared_ptr<IGameplayController> _controller;
    std::shared_ptr<IRootViewModel> _rootViewModel;
    std::shared_ptr<Jub::Meta::Model::IMetaModel> _metaModel;
    StoryDialogViewModelFactoryDelegate _storyDialogViewModelFactory;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
    Base::Disposable _updateSubscriptionToken;
    bool _isPaused = false;
    bool _isPauseSet = false;
};

}  // namespace Qev::Qaz::UI::Game
