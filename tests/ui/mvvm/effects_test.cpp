/*
 * Drives visual effects through the view model's bindings and checks when they finish and what
 * they leave behind. Single effects enter through Request as a VfxData object on the binder's
 * trigger and come back, as the same object, in the fixture's list of completions. Particle bursts
 * enter through the stall's burst subject, and their landings are read from its bump signals and
 * from the recorded sounds. The template must be written and the view shown before anything is
 * triggered.
 */
#include "engine/animation/clip_player.h"
#include "support/stage/stage_fixture.h"
#include "test_view_models.h"
#include "ui/mvvm/animation_events.h"

namespace Testing {
namespace {

class Effects : public StallTest {
protected:
    // Subscribing before the first request matters, because some effects complete inside the
    // OnNext call of Request, before another frame has run.
    Effects() {
        binder->vfxTransforms()
            ->onVfxComplete()
            .Subscribe([this](const std::shared_ptr<VfxData>& data) { completed.push_back(data); })
            .AddTo(*stall);
    }

    // The flight text is pasted in as the YAML settings of VfxView_FlyToPlace. From and Purse lie
    // 800 units apart, which is the length of the flight.
    void ShowCounter(const std::string& flight) {
        assets.Write("templates/TestCoin.yaml", "{rect: 40 40, VfxView_FlyToPlace: " + flight + "}");
        Show(stall, R"(
ReflectiveView: {}
VfxTriggerView: {vfxEventName: coin, vfxTemplate: $TestCoin}
/From: {rect: 10 10 at -400 0}
/Purse: {rect: 10 10 at 400 0, VfxMarkerBind: purse}
)");
    }

    // Hands back the very pointer that was sent, so that a test can tell by identity which request
    // was completed.
    std::shared_ptr<VfxData> Request(const std::string& name) {
        const auto data = std::make_shared<VfxData>(VfxData{name, &app.Find("From")});
        binder->vfxTransforms()->triggerVfx().OnNext(data);
        return data;
    }

    TemporaryAssets assets;
    std::vector<std::shared_ptr<VfxData>> completed;
};

TEST_F(Effects, ANamedEffectFliesToItsMarkerAndCompletesWithTheSameData) {
    ShowCounter("{duration: 1, targetPlaceMarker: purse}");
    // The view listens for coin alone, so this request must add nothing to the completions checked
    // below.
    Request("gem");
    const auto data = Request("coin");
    EXPECT_EQ(Spot("TestCoin").point(), Spot("From").point());
    app.Advance(500ms);
    // A steady flight would be at x = 0 after half of its second. 270 is about 84 percent of the
    // 800 units, so the flight is eased and covers most of its way early.
    EXPECT_NEAR(Spot("TestCoin").point().x, 270, 5);
    EXPECT_THAT(completed, IsEmpty());
    app.Advance(550ms);
    EXPECT_THAT(completed, ElementsAre(data));
    EXPECT_FALSE(app.IsShown("TestCoin"));
}

TEST_F(Effects, AFlightWithoutDurationLandsAtOnce) {
    ShowCounter("{targetPlaceMarker: purse}");
    Request("coin");
    EXPECT_EQ(Spot("TestCoin").point(), Spot("Purse").point());
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(Effects, AFlightWithoutItsMarkerCompletesAtOnce) {
    ShowCounter("{duration: 1, targetPlaceMarker: nowhere}");
    Request("coin");
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(Effects, AnEffectUnderAHiddenParentCompletesAtOnce) {
    assets.Write("templates/TestCoin.yaml",
                 "{rect: 40 40, VfxView_FlyToPlace: {duration: 1, targetPlaceMarker: purse}}");
    const auto view = Show(stall, R"(
ReflectiveView: {}
VfxTriggerView: {vfxEventName: coin, vfxTemplate: $TestCoin, vfxParent: Hidden}
/Hidden: {active: false}
/From: {rect: 10 10 at -400 0}
/Purse: {rect: 10 10 at 400 0, VfxMarkerBind: purse}
)");
    const auto data = Request("coin");
    EXPECT_THAT(completed, ElementsAre(data));
    // Completion is reported before this frame, but the copy's removal is only checked after it.
    // Child 0 of the view is Hidden, the parent under which the copy was made.
    app.Frames();
    EXPECT_EQ(view->sceneObject()->transform().GetChild(0).childCount(), 0) << "the copy is gone";
}

TEST_F(Effects, EachParticleArrivesOnceAndAFinishedFlightLeavesNothing) {
    assets.Write("templates/TestSparks.yaml",
                 "{ParticleSystem: {duration: 0.1, bursts: [[0, 3]], lifetime: 1, simulationSpace: World}, "
                 "ParticleSystemToCanvas: {}}");
    const SignalCount arrivals(stall->bump);
    const auto view = Show(stall, R"(
ReflectiveView: {}
VfxParticleBind2: {propertyEmitName: burst, propertyBounceName: bump, prototype: $TestSparks, start: 0.2, speed: 1000, distBounce: 5,
                   bounceAnimation: Purse, bounceClip: {scale: {0: 1.2, 0.1: 1}}, startSoundId: whoosh, bounceSoundId: coins}
/From: {rect: 10 10 at -400 0, VfxMarkerBind: from}
/Purse: {rect: 10 10 at 400 0, ClipPlayer: {}, VfxMarkerBind: purse}
)");
    // Taken before the burst, so that an equal count at the end shows that the flight left no
    // subscription behind in the view.
    const size_t bindingCount = view->binds().DisposableCount();
    stall->burst.OnNext({"purse", "from", "fx/glow"});
    // At speed 1000 the 800 units take about 0.8 s, so nothing has landed after 0.5 s, and all
    // three particles have after 1.2 s.
    app.Advance(500ms);
    EXPECT_EQ(arrivals(), 0);
    app.Advance(700ms);
    EXPECT_EQ(arrivals(), 3);
    EXPECT_THAT(sounds(), ElementsAre("play whoosh", "play coins", "play coins", "play coins"));
    EXPECT_FALSE(app.IsShown("TestSparks"));
    EXPECT_EQ(view->binds().DisposableCount(), bindingCount);

    // An unknown marker raises its error straight out of OnNext, to whoever sent the burst.
    EXPECT_THROW(stall->burst.OnNext({"nowhere", "", ""}), Base::KeyNotFoundException);
    view->Dispose();
    EXPECT_FALSE(binder->vfxTransforms()->TryGet("purse"));
}

TEST_F(Effects, AFixedFlightStartsAtItsSourceAndWithoutABounceClipOnlySoundsEachArrival) {
    assets.Write("templates/TestSparks.yaml",
                 "{ParticleSystem: {duration: 0.1, bursts: [[0, 3]], lifetime: 1, simulationSpace: World}}");
    const SignalCount arrivals(stall->bump);
    const auto view = Show(stall, R"(
ReflectiveView: {}
VfxParticleBind: {propertyEmitName: burst, propertyBounceName: bump, prototype: $TestSparks, speed: 2000, distBounce: 5,
                  destination: Purse, sourcePosition: From, bounceSoundId: coins}
/From: {rect: 10 10 at -400 0}
/Purse: {rect: 10 10 at 400 0}
)");
    stall->burst.OnNext({"nowhere", "nowhere", ""});
    EXPECT_EQ(Spot("TestSparks").point(), Spot("From").point()) << "the event's markers are not used";
    // At speed 2000 the 800 units take about 0.4 s, so the three landings are well past by now.
    // With no bounce clip to play, only the sounds tell of them.
    app.Advance(900ms);
    EXPECT_EQ(arrivals(), 0) << "the observer follows the bounce animation";
    EXPECT_THAT(sounds(), ElementsAre("play coins", "play coins", "play coins"));
    view->Dispose();
    app.Frames();
    EXPECT_FALSE(app.IsShown("TestSparks"));
}

TEST_F(Effects, AClipPlaysAsAStream) {
    auto* player = app.Build("ClipPlayer: {playAutomatically: false, clip: {scale: {0: 0, 1: 1}}}")
                       .GetComponent<Engine::ClipPlayer>();
    // Automatic playing is off, so it is the stream that starts the clip. The clip lasts 1 s: no
    // signal at 0.9 s, exactly one at 1.2 s.
    const SignalCount ended(Qev::UI::AnimationExtensions::PlayAsObservable(*player));
    app.Advance(900ms);
    EXPECT_EQ(ended(), 0);
    app.Advance(300ms);
    EXPECT_EQ(ended(), 1);
}

}  // namespace
}  // namespace Testing
