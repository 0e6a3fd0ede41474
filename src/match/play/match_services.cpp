/*
 * Holds small pieces that tie a match to its owner: the match object that starts play and passes
 * on its result, the hold on the back key, and the list of objects to destroy at the end.
 */
#include "match/play/match_services.h"

#include "app/shell/root_view_model.h"
#include "match/hud/menus/pause_menu.h"

namespace Qev::Qaz::Gameplay {
namespace {

class Gameplay final : public IGameplay, public WithCompositeDisposable {
public:
    Gameplay(Base::Disposable release, PlayImplementation playImpl)
        : _token(Async::TokenOf(*this)), _playImpl(std::move(playImpl)) {
        Add(std::move(release));
    }

    Async::Task<GameplayResult> Play() override {
        if (IsDisposed()) throw Base::ObjectDisposedException("Gameplay");
        // The task is kept, so a second call gets the same match and does not start another.
        if (!_playTask) _playTask = _playImpl(_token);
        return *_playTask;
    }

private:
    Async::CancellationToken _token;
    PlayImplementation _playImpl;
    std::optional<Async::Task<GameplayResult>> _playTask;
};

}  // namespace

std::shared_ptr<IGameplay> MakeGameplay(Base::Disposable release, PlayImplementation playImpl) {
    return std::make_shared<Gameplay>(std::move(release), std::move(playImpl));
}

BackButtonOverride::BackButtonOverride(const std::shared_ptr<UI::Game::PauseMenuFlow>& pauseMenu,
                                       const std::shared_ptr<UI::IRootViewModel>& root) {
    // The action holds the menu weakly: it does not prolong the menu's life, and does nothing once
    // the menu is gone.
    Add(root->PushBackAction([menu = std::weak_ptr(pauseMenu)] {
        if (const auto shown = menu.lock()) shown->GoBack();
    }));
}

void ObjectGraveyard::Dispose() {
    // The list ends up empty, so disposing again destroys nothing twice.
    for (; !_objects.empty(); _objects.pop_back()) Engine::Destroy(_objects.back());
}

}  // namespace Qev::Qaz::Gameplay
