/*
 * Puts the shop's pictures on its renderers and lets a decor slot pick its own icon. The view
 * changes only when its setters are called, while a slot acts by itself in OnEnabled. A slot's
 * decor and level must therefore be set before its object is switched on.
 */
#include "match/presentation/shop_background.h"

#include "base/reflection/describe.h"
#include "content/records/records.h"
#include "engine/animation/animator.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "foundation/resources/resource_manager.h"

namespace Qev::Qaz::Game::Views {

void ShopBackgroundView::Describe() {
    DESCRIBE_STRUCT("Qev.Qaz.Game.Views.ShopBackgroundView+", DecorTokenSpot).FIELDS(decorRefId, renderer);
    DESCRIBE_CLASS("Qev.Qaz.Game.Views", ShopBackgroundView)
        .FIELDS(backgroundRenderer, decorPlacements)
        .Field("canvas", &Self::_canvas);
}

void ShopBackgroundView::SetBackgroundImage(std::shared_ptr<Engine::Sprite> image) {
    backgroundRenderer->sprite = std::move(image);
}

void ShopBackgroundView::SetBackgroundTint(Engine::Color tint) { backgroundRenderer->color = tint; }

void ShopBackgroundView::SetDecorLevels(const DecorSprites& decors) {
    // Goes through the spots, not the sprites, so several spots may share one decor id, and ids
    // without a spot are ignored.
    for (const DecorTokenSpot& spot : decorPlacements) {
        if (const auto* sprite = decors.Find(spot.decorRefId)) spot.renderer->sprite = *sprite;
    }
}

void ShowBackgroundSlot::OnEnabled() {
    if (auto* animator = GetComponentInChildren<Engine::Animator>()) animator->SetInteger("displayedLevel", level);

    const auto images = GetComponentsInChildren<Engine::Image>(true);
    const auto image = std::ranges::find(images, "image", &Engine::Image::name);
    if (image == images.end()) throw Base::InvalidOperationException(sceneObject().path() + " has no \"image\".");
    // Levels 0 and 1 both show upgrades[1], though the animator above gets the level as it is.
    const DecorUpgradeRef& upgrade = Base::Deref(Base::Deref(Base::Deref(decor).info).upgrades[std::max(level, 1)]);
    (*image)->SetSprite(ResourceManager::LoadAsset<Engine::Sprite>(upgrade.interiorIcon));
}

}  // namespace Qev::Qaz::Game::Views
