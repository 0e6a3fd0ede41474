/*
 * Builds small objects from text descriptions or stored templates and checks one presentation
 * component at a time: the camera rig, layer highlights, sounds, customers and moving props. Most
 * of the tests need no match and drive the component directly, then read its transform, layer,
 * camera or animator. The sound test starts a match halfway through, because the same object has
 * to be silent before it and heard within it.
 */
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
    // The target is 1080 / 32 = 33.75 units wide. Filling the width of a 1080 by 2340 window makes
    // the view 73.125 units high, and the orthographic size is half of that. In the 2000 by 1000
    // window the height decides instead, and half of 33.75 gives 16.875.
    EXPECT_FLOAT_EQ(rig.cameraMain()->orthographicSize, 36.5625f);
    app.Resize(2000, 1000);
    rig.SetSafeArea({{900, 400}});
    EXPECT_FLOAT_EQ(rig.cameraMain()->orthographicSize, 16.875f);

    rig.SetReversed(true);
    // Turned round, the world's origin stays at the given point of the screen, while a point above
    // it in the world now appears below it.
    EXPECT_LT(Vector2::Distance(rig.cameraMain()->WorldToScreenPoint({}).xy(), {900, 400}), 0.01f);
    EXPECT_LT(rig.cameraMain()->WorldToScreenPoint({0, 1}).y, 400);
}

// Where the HUD leaves the world less than the screen, the target is shown smaller, and otherwise as near the middle of
// the screen as it stays within the HUD's free area.
TEST_F(Components, TheRigFitsItsTargetIntoTheRoomThatTheHudLeaves) {
    constexpr auto Rig = R"(
GameplayCameraView: {orthographicCameras: [Eye], cameraMain: Eye, cameraParent: Mount}
/Mount: {/Eye: {position: [0, 0, -10], Camera: {}}}
)";
    app.Resize(2000, 1000);
    auto& rig = *app.Build(Rig).GetComponent<GameplayCameraView>();
    const auto origin = [&] { return rig.cameraMain()->WorldToScreenPoint({}).xy(); };
    // The target is 1080 / 32 units wide: 900 pixels of free width show it smaller than the screen's height would.
    rig.SetSafeArea({{1050, 400}, {600, 0, 900, 800}});
    EXPECT_FLOAT_EQ(rig.cameraMain()->orthographicSize, 18.75f);
    EXPECT_LT(Vector2::Distance(origin(), {1050, 400}), .01f);
    // At size 16.875 the target is 1000 pixels wide. Centred at 1000 it covers 500 to 1500, which
    // fits the first two areas, the second with nothing to spare. The third begins at 900, so the
    // centre moves right to 900 + 500 = 1400, the least shift that keeps the target inside.
    const struct {
        Engine::Rect free;
        float x;
    } roomier[] = {{{200, 0, 1700, 800}, 1000}, {{0, 0, 1500, 800}, 1000}, {{900, 0, 1100, 800}, 1400}};
    for (const auto& [free, x] : roomier) {
        rig.SetSafeArea({free.center(), free});
        EXPECT_FLOAT_EQ(rig.cameraMain()->orthographicSize, 16.875f) << free.x;
        EXPECT_LT(Vector2::Distance(origin(), {x, 400}), .01f) << free.x;
    }
    // The board and the counter must fit a low free area too.
    rig.orthographicSettings.roomHeight = 1280;
    // 1280 / 32 is 40 units, to be shown in 800 of the 1000 pixels of height. The whole screen
    // then shows 50 units, which is a size of 25. The later resize keeps that ratio with 960 of
    // 1200 pixels.
    rig.SetSafeArea({{1000, 400}, {0, 0, 2000, 800}});
    EXPECT_FLOAT_EQ(rig.cameraMain()->orthographicSize, 25.f);
    // A resize that leaves the free area's middle where it was still fits the world anew.
    app.Resize(2000, 1200);
    rig.SetSafeArea({{1000, 400}, {0, 0, 2000, 960}});
    EXPECT_FLOAT_EQ(rig.cameraMain()->orthographicSize, 25.f);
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
    // The mark on Apart covers its children too: Below has no mark of its own and still keeps its
    // layer.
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
    // Enabling and disabling the object outside a match leaves nothing in the log, not even for
    // later.
    EXPECT_THAT(*heard, IsEmpty());

    StartEmpty();
    object.SetActive(true);
    app.Frames();
    // The kazoo entry names no moment, just like the tap, yet nothing is heard of it, and it does
    // not keep the others from playing.
    EXPECT_THAT(*heard, ElementsAre("tap"));
    object.SetActive(false);
    // The log was not emptied, so the earlier tap is still in it. Switching the object off also
    // leaves the animator's state, which adds harm to the whoosh.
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
    // Setting the view up again without a model removes the puppet, and the handle then tests as
    // false.
    EXPECT_FALSE(puppet);
}

TEST_F(Components, PropsMoveBetweenTheirPoints) {
    auto& interpolator = *app.Build(R"(
PositionProgressInterpolator: {interpolated: Mover, target: Goal}
/Mover: {}
/Goal: {position: [100, 0, 0]}
)")
                              .GetComponent<PositionProgressInterpolator>();
    // The progress is not a plain share of the way: 1 puts the mover at 75 of the 100 units, and
    // 0.2 leaves it at the start, not at 20. The second step also shows that it can go back.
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
    // This runs to 1.5 seconds, past the animation's length of 1, and the drop must rest exactly
    // on its end point without overshooting.
    app.Advance(1s);
    EXPECT_EQ(drop.transform().position().y, 80);
}

}  // namespace
}  // namespace Testing
