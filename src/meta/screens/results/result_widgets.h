#pragma once

#include "meta/screens/items/names.h"
#include "ui/mvvm/view.h"

namespace Qev::Qaz::Portable::Shared {
struct SimulationPlayerParameters;
}

namespace Qev::Qaz::UI::Meta {

/// A star of a result, which may light up after a delay.
class GameResultStarViewModel final : public WithCompositeDisposable {
public:
    GameResultStarViewModel(bool initialState, bool finalState, float transitionDelay);

    bool startingState() const { return _startingState; }
    Rx::Observable<bool> stateChange() const { return _stateChange; }

private:
    bool _startingState;
    Rx::Observable<bool> _stateChange;
};

/// Anything that shows a row of stars.
class IStarGroupViewModel {
public:
    virtual ~IStarGroupViewModel() = default;
    virtual std::vector<std::shared_ptr<GameResultStarViewModel>> starModels() const = 0;
};

/// Shows a star lit or dark, with an effect when it lights up.
class GameResultsStarView final : public Vyx::RxMvvm::View<GameResultStarViewModel> {
public:
    Engine::Handle<Engine::SceneObject> onState;
    Engine::Handle<Engine::SceneObject> offState;
    Engine::Handle<Engine::SceneObject> turnOnEffect;

    void Bind(const std::shared_ptr<GameResultStarViewModel>& star, ITypedBinder& binder, Bindings& container) override;
};

/// Gives each of its star views the next star, and hides those that are left over.
class GameResultStarGroupView final : public Vyx::RxMvvm::View<IStarGroupViewModel> {
public:
    std::vector<Engine::Handle<GameResultsStarView>> starViews;

    void Bind(const std::shared_ptr<IStarGroupViewModel>& group, ITypedBinder& binder, Bindings& container) override;
};

/// A player's row in a table of results.
class GameResult_PlayerViewModel final : public WithCompositeDisposable {
public:
    GameResult_PlayerViewModel(const SimulationPlayerParameters& playerParams, bool isSelf);

    Rx::Observable<std::string> nickName() const { return Rx::Return(_nickName); }
    Rx::Observable<std::string> rating() const { return Rx::Return(std::to_string(_rating)); }
    Rx::Observable<std::string> arena() const { return Rx::Return(std::string()); }
    Rx::Observable<bool> isSelf() const { return Rx::Return(_isSelf); }

private:
    std::string _nickName;
    int64_t _rating;
    bool _isSelf;
};

}  // namespace Qev::Qaz::UI::Meta
