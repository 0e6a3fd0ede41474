/*
 * Drives the stars of a result from their starting to their final state and binds them to scene
 * objects. The group view hands stars to its star views in order, and each star view switches its
 * lit, dark and effect objects from one stream.
 */
#include "meta/screens/results/result_widgets.h"

#include "match/simulation/contract/simulation_parameters.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz::UI::Meta {

GameResultStarViewModel::GameResultStarViewModel(bool initialState, bool finalState, float transitionDelay)
    : _startingState(initialState), _stateChange(Rx::Return(finalState)) {
    // Only lighting up waits; a final state of false is passed on at once.
    if (finalState) _stateChange = _stateChange.Delay(Base::TimeSpan::FromSeconds(transitionDelay));
}

void GameResultsStarView::Bind(const std::shared_ptr<GameResultStarViewModel>& star, ITypedBinder& binder,
                               Bindings& container) {
    const bool startsOn = star->startingState();
    // A star that starts lit ignores later changes, so its effect never plays. Otherwise false is
    // dropped.
    const Rx::Observable<bool> turnsOn = startsOn ? Rx::Empty<bool>() : star->stateChange().WhereTrue();
    binder.BindActivityToObservableBool(turnsOn.StartWith(startsOn), onState, false, container);
    binder.BindActivityToObservableBool(turnsOn.StartWith(startsOn), offState, true, container);
    binder.BindActivityToObservableBool(turnsOn.StartWith(false), turnOnEffect, false, container);
}

void GameResultStarGroupView::Bind(const std::shared_ptr<IStarGroupViewModel>& group, ITypedBinder& binder,
                                   Bindings& container) {
    auto stars = group->starModels();
    // Empty entries go first, so the rest close up: two stars around a gap fill the first two
    // views.
    std::erase(stars, nullptr);
    for (size_t index = 0; index < starViews.size(); ++index) {
        starViews[index]->sceneObject().SetActive(index < stars.size());
        if (index < stars.size()) starViews[index]->Bind(stars[index], binder, container);
    }
}

GameResult_PlayerViewModel::GameResult_PlayerViewModel(const SimulationPlayerParameters& playerParams, bool isSelf)
    : _nickName(playerParams.nickName), _rating(playerParams.MMR), _isSelf(isSelf) {}

}  // namespace Qev::Qaz::UI::Meta
