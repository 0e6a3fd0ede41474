#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "match/presentation/board/customer_view.h"
#include "match/presentation/camera.h"
#include "match/presentation/props.h"
#include "support/play/play_fixture.h"

namespace Testing {
namespace {

using namespace std::chrono_literals;
using namespace Qev::Qaz::Game::Views;
using testing::ElementsAre;
using testing::IsEmpty;

class Components : public PlayTest {};

TEST_F(Components, TheRigFitsItsTargetAreaAndCanTurnRound) {
    constexpr auto Rig = R"(
GameplayCameraView: {orthographicCameras: [Eye], cameraMain: Eye, cameraParent: Mount}
/Mount: {/Eye: {position: [0, 0, -10], Camera: {}}}
)";
    app.Resize(1080, 2340);
    auto& rig = *app.Build(Rig).GetComponent<GameplayCameraView>();
    EXPECT_FLOAT_EQ(rig.cameraMain()->orthographicSize, 36.5625f);
    app.Resize(2000, 1000);
    rig.SetSafeArea({{900, 400}});
    EXPECT_FLOAT_EQ(rig.cameraMain()->orthographicSize, 16.875f);

    rig.SetReversed(true);
    EXPECT_LT(Vector2::Distance(rig.cameraMain()->WorldToScreenPoint({}).xy(), {900, 400}), 0.01f);
    EXPECT_LT(rig.cameraMain()->WorldToScreenPoint({0, 1}).y, 400);
}

TEST_F(Components, ALayerHighlightSkipsWhatIgnoresIt) {
    auto& view = *app.Build(R"(
LayerHighlightView: {target: ., highlightLayerName: GameVFX}
/Lit: {}
/Apart: {LayerHighlightElement: true, /Below: {}}
)")
                      .GetComponent<HighlightView>();
    view.SetHighlighted(true);
    EXPECT_EQ(app.Find("Lit").layer(), Engine::NameToLayer("GameVFX"));
    EXPECT_EQ(app.Find("Below").layer(), 0);
    view.SetHighlighted(false);
    EXPECT_EQ(app.Find("Lit").layer(), 0);
}

TEST_F(Components, SoundsOfObjectsAndStatesAreSilentOutsideAMatch) {
    SceneObject& object = app.Build(R"(
PlaySoundOnObjectEnable: [{effectId: tap}, {effectId: whoosh, whenToPlay: onDisable}, {effectId: kazoo}]
Animator:
  controller:
    Only: {behaviours: [!AnimatorStateAudioPlayer {effectId: harm, whenToPlay: onStateExit}]}
)");
    app.Frames();
    object.SetActive(false);
    EXPECT_THAT(*heard, IsEmpty());

    StartEmpty();
    object.SetActive(true);
    app.Frames();
    EXPECT_THAT(*heard, ElementsAre("tap"));
    object.SetActive(false);
    EXPECT_THAT(*heard, testing::UnorderedElementsAre("tap", "whoosh", "harm"));
}

TEST_F(Components, AnAnimatedCustomerGetsItsMoodsAndMakesWayForAPortrait) {
    auto& view = *app.Instantiate("Board/Customer").GetComponent<CustomerView>();
    const SceneObject& model = app.Build(R"(
name: Puppet
SpriteRenderer: {}
Animator: {controller: {Calm: {}, Hurried: {when: IsHurry}, Glad: {when: IsGlad}, Angry: {when: IsAngry}}}
)");
    view.Init({}, model);
    const Handle puppet = view.portraitRoot->Find("Puppet")->GetComponent<Engine::Animator>();
    view.StartWaitingMid();
    app.Frames();
    EXPECT_EQ(puppet->currentState().name, "Hurried");
    view.DoLeavingBad();
    app.Frames();
    EXPECT_EQ(puppet->currentState().name, "Angry");
    EXPECT_EQ(view.customerPortraitAnimator->GetInteger("customerPhase"), 5);

    view.Init({}, nullptr, Engine::Color::red);
    app.Frames();
    EXPECT_FALSE(puppet);
}

TEST_F(Components, PropsMoveBetweenTheirPoints) {
    auto& interpolator = *app.Build(R"(
PositionProgressInterpolator: {interpolated: Mover, target: Goal}
/Mover: {}
/Goal: {position: [100, 0, 0]}
)")
                              .GetComponent<PositionProgressInterpolator>();
    for (const auto& [progress, x] : {std::pair(1.f, 75), {0.2f, 0}}) {
        interpolator.SetProgress(progress);
        EXPECT_EQ(interpolator.interpolated->position().x, x);
    }

    auto& drop = *app.Build(R"(
OnDeathSupplyDropView: {animator: ., animDuration: 1, animCurve: Linear}
Animator: {controller: {Hidden: {}, Shown: {when: appear}}}
)")
                      .GetComponent<SupplyDropView>();
    drop.SetPositions({0, 0}, {0, 80});
    drop.Appear();
    app.Advance(500ms);
    EXPECT_NEAR(drop.transform().position().y, 40, 0.1f);
    app.Advance(1s);
    EXPECT_EQ(drop.transform().position().y, 80);
}

}  // namespace
}  // namespace Testing
