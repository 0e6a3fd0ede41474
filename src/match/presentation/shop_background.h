#pragma once

#include "base/async/task.h"
#include "match/presentation/names.h"

namespace Qev::Qaz::Game::Views {

using DecorSprites = Base::Map<std::string, std::shared_ptr<Engine::Sprite>>;

/// The shop behind the board.
class IShopBackgroundView {
public:
    virtual ~IShopBackgroundView() = default;

    virtual void SetBackgroundImage(std::shared_ptr<Engine::Sprite> image) = 0;
    virtual void SetBackgroundTint(Engine::Color tint) = 0;
    /// By decor id; a spot without an entry keeps its picture.
    virtual void SetDecorLevels(const DecorSprites& decors) = 0;
    /// Takes the region's decor.
    virtual Handle<Engine::Canvas> canvas() const = 0;
};

class ShopBackgroundView final : public Engine::Component, public IShopBackgroundView {
public:
    struct DecorTokenSpot {
        std::string decorRefId;
        Handle<Engine::SpriteRenderer> renderer;
    };

    Handle<Engine::SpriteRenderer> backgroundRenderer;
    std::vector<DecorTokenSpot> decorPlacements;

    void SetBackgroundImage(std::shared_ptr<Engine::Sprite> image) override;
    void SetBackgroundTint(Engine::Color tint) override;
    void SetDecorLevels(const DecorSprites& decors) override;
    Handle<Engine::Canvas> canvas() const override { return _canvas; }

    static void Describe();

private:
    Handle<Engine::Canvas> _canvas;
};

/// Builds a region's shop, still switched off, at the level's background position. A null region is the first one.
struct ShopBackgroundViewFactory
    : std::function<Async::Task<Handle<IShopBackgroundView>>(const MissionRegionRef*, const LevelData&)> {
    using function::function;
};

class IShopBackgroundViewController : public virtual Base::IDisposable {};

/// The shop does not react to the match, so this has nothing to follow.
class ShopBackgroundViewController final : public IShopBackgroundViewController, public WithCompositeDisposable {
public:
    ShopBackgroundViewController(const WorldProperty&, const ShopBackgroundViewFactory&) {}
};

/// Shows one decor of the shop at its level, each time its object is switched on.
class ShowBackgroundSlot final : public Engine::Component {
public:
    const DecorRef* decor = nullptr;
    int level = 0;

private:
    void OnEnabled() override;
};

}  // namespace Qev::Qaz::Game::Views
