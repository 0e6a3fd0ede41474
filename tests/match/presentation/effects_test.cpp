/*
 * Runs the match's visual effects inside a played game and checks what appears on the stage. Some
 * tests provoke effects through cheats, spawned wares or taps. Others go through `Stage`, which
 * writes a template, adds an effect state that uses it and stops the simulation clock, so that the
 * test itself moves the state on through `isFinished`, `elapsedTime` and the like. Frames must run
 * after such a change before the stage shows it, and sounds are checked through `heard`.
 */
#include "engine/render/renderer.h"
#include "engine/text/text_renderer.h"
#include "graphics/sprites/sprite_meshes.h"
#include "match/presentation/vfx/vfx_components.h"
#include "match/presentation/vfx/visual_effects.h"
#include "match/simulation/state/effect_kinds.h"
#include "support/play/play_fixture.h"
#include "support/stage/stage_fixture.h"

namespace Testing {
namespace {

using namespace std::chrono_literals;
using namespace Qev::Jub::Game::Vfx;
using Qev::Jub::Game::Vfx::VfxView;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Starts from an empty board, so the wares and effects that a test looks up by name are those it
// brought about itself.
class Effects : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        StartEmpty();
    }

    static Vector3 Place(int32_t slotId) { return world().GetSlot(slotId).position.To<Vector3>(); }
    static int32_t WareId(int32_t slotId) { return world().GetSlot(slotId).wareState->id; }

    /// Holds the simulation, and puts a running effect into its world that is shown by a template made from `yaml`.
    template <class State>
    State& Stage(const std::string& yaml, int32_t targetId) {
        // The file name takes a number from the records so far, so a second call writes
        // `Staged1.yaml` and cannot meet the template of the first. The `name: Staged` inside
        // stays the same, which lets `StagedPosition` find either.
        const auto record = std::make_shared<typename State::Record>();
        record->vfxName = "Staged" + std::to_string(_records.size());
        _records.push_back(record);
        _assets.Write("templates/VFX/" + record->vfxName + ".yaml", "name: Staged\n" + yaml);

        const auto effect = std::make_shared<State>();
        // Counted after the push, so ids begin at 1 while the template names begin at 0.
        effect->instanceId = std::ssize(_records);
        effect->effectRef = record.get();
        effect->targetId = targetId;
        effect->isStarted = true;
        Match<IClockControl>()->SetTimeScale(0);
        state().effects.Add(effect->instanceId, effect);
        return *effect;
    }

    Vector3 StagedPosition() { return app.Find("Staged").transform().position(); }

private:
    TemporaryAssets _assets;
    // Owns the records, since `effectRef` in the effect state is a bare pointer that must stay
    // valid as long as the effect is in the world.
    std::vector<std::shared_ptr<EffectRef>> _records;
};

TEST_F(Effects, EveryEffectOfTheContentHasATemplateThatTheControllersKnow) {
    for (const EffectRef* effect : rules->reference().GetAll<EffectRef>()) {
        if (effect->vfxName.empty()) continue;
        const auto views = VfxTemplateLoader().Load(*effect).GetComponents<VfxView>();
        EXPECT_THAT(views, Not(IsEmpty())) << effect->vfxName;
        for (const VfxView* view : views) EXPECT_NE(Match<VfxControllerMap>()->Visit(*view), nullptr);
    }
    // A name without a template must fail with the path in the message, so that a misspelt
    // `vfxName` can be traced.
    DummyEffectRef unknown;
    unknown.vfxName = "Fireworks";
    EXPECT_THAT([&] { VfxTemplateLoader().Load(unknown); },
                testing::ThrowsMessage<Base::Exception>(HasSubstr("'VFX/Fireworks'")));
}

TEST_F(Effects, AnAuraFollowsItsWareAndIsPooledWhenTheWareIsGone) {
    Put("loaf", 0);
    Cheat([&](auto& cheats) { cheats.SetWareItemQuality(WareId(0), &Get<WareQualityRef>("fine")); });
    // Kept over the whole test, because the last check needs the same object after it is switched
    // off, when it is expected to be inactive rather than destroyed.
    const Handle aura = &app.Find("QualityFine");
    app.Press(Slot(0));
    app.MovePointer(Slot(12));
    app.Frames();
    // During the drag the depth is left out and a distance below 1 is allowed. After the release
    // the position must match exactly, depth included.
    EXPECT_LT(Vector2::Distance(aura->transform().position().xy(), Place(12).xy()), 1);
    app.Release();
    Settle();
    EXPECT_EQ(aura->transform().position(), Place(12));

    Cheat([](auto& cheats) { cheats.InstantKillAllWares(); });
    Settle();
    EXPECT_FALSE(aura->activeSelf());
}

TEST_F(Effects, APestCountsDownFlashesAndLeavesACloudThatOutlastsItsEffect) {
    Put("mouse", 6);
    app.Advance(1400ms);
    // Of 7 seconds, 1.4 are gone and 5.6 are left, which the text rounds up to 6. The dial shows
    // the elapsed share, and its tolerance of 0.02 is worth 0.14 seconds.
    EXPECT_EQ(app.Find<Engine::TextRenderer>("Seconds").text, "6");
    EXPECT_NEAR(app.Find<Vyx::Ubn::SimpleSpriteRenderer>("Dial").fillAmount(), 1.45f / 7, 0.02f);

    const auto& picture = *SlotView(6).view()->image->GetComponent<Engine::MeshRenderer>();
    const auto isLit = [&] { return picture.properties.GetFloat("_Ratio") < 0.5f; };
    // There is no flash up to about 4.4 seconds, and one must come within the 2 seconds after
    // that.
    EXPECT_FALSE(app.AdvanceUntil(isLit, 3s));
    EXPECT_TRUE(app.AdvanceUntil(isLit, 2s));

    app.Tap(Slot(6));
    app.Advance(400ms);
    // The countdown ends with the pest while the cloud stays at the slot. Some 1100 ms after the
    // tap the cloud and the puff are gone too.
    EXPECT_FALSE(app.IsShown("Countdown"));
    EXPECT_EQ(app.Find("Cloud").transform().position(), Place(6));
    app.Advance(700ms);
    EXPECT_FALSE(app.IsShown("Cloud") || app.IsShown("Puff"));
}

TEST_F(Effects, ASoundCanWaitForTheEndAndAnUnknownOneIsSilent) {
    // `kazoo` names no known sound and has no `when`, so it is due at the start. The frames must
    // pass without an error.
    auto& effect =
        Stage<DummyPlayerEffect>("Vfx_PlaySound: [{sfxName: harm, when: OnDeactivate}, {sfxName: kazoo}]", 0);
    app.Frames();
    EXPECT_THAT(*heard, Not(Contains("harm")));
    // The clock is held, so the end has to be set by hand. The next frame then plays the waiting
    // sound and hides the view.
    effect.isFinished = true;
    app.Frames();
    EXPECT_THAT(*heard, Contains("harm"));
    EXPECT_FALSE(app.IsShown("Staged"));
}

TEST_F(Effects, ATravellerGoesToTheCasterAtItsSpeedOrEndsAtOnceIfItIsThere) {
    Put("wheat", 0);
    Put("loaf", 4);
    // With slot 4 there is a way to travel. With slot 0 the caster is the target itself, the
    // distance is nothing, and the view must vanish in the next frame.
    for (const int32_t casterSlot : {4, 0}) {
        auto& effect = Stage<DummyPlayerEffect>("Vfx_MoveTargetToCaster: 400", WareId(0));
        effect.casterId = WareId(casterSlot);
        app.Frames();
        EXPECT_EQ(StagedPosition(), Place(0));
        effect.isFinished = true;
        if (casterSlot != 0) {
            // At 400 units a second this covers 200 units, and the tolerance of 25 stands for
            // about 60 ms of flight. The further 550 ms bring the total to 420 units, enough to
            // arrive.
            app.Advance(500ms);
            EXPECT_NEAR(StagedPosition().x, 0, 25);
            app.Advance(550ms);
        }
        app.Frames();
        EXPECT_FALSE(app.IsShown("Staged"));
    }
}

TEST_F(Effects, AProjectileCrossesToItsTargetInOneInterval) {
    Put("wheat", 4);
    auto& effect = Stage<PersistentOnTargetEffect>("Vfx_TransitionFromSource: {}", WareId(4));
    effect.sourcePos = world().GetSlot(0).position;
    effect.interval = FixedPoint(4);
    // One of four seconds is a quarter of the way, and a quarter of the four slots from 0 to 4 is
    // slot 1.
    effect.elapsedTime = FixedPoint(1);
    app.Frames();
    EXPECT_EQ(StagedPosition(), Place(1));
}

TEST_F(Effects, ALineJoinsAWareAndItsCopyAndShowsWhileItFades) {
    Put("wheat", 0);
    Put("wheat", 6);
    auto& effect = Stage<ReproduceWareEffect>(
        "LineRenderer: {}\nVfx_Line: {line: ., destroyDelay: 1, alphaCurve: {0: 1, 1: 0}}", WareId(0));
    effect.resultId = WareId(6);
    app.Frames();
    const auto& line = app.Find<Engine::LineRenderer>("Staged");
    EXPECT_THAT(line.positions, testing::ElementsAre(Vector3(Place(0).xy(), -2), Vector3(Place(6).xy(), -2)));
    // The line is in place but fully transparent while the effect runs. The alpha curve starts at
    // the end and lasts for `destroyDelay`, so half a second later it stands at about 0.5.
    EXPECT_EQ(line.colorGradient.Evaluate(0).a, 0);
    effect.isFinished = true;
    app.Advance(500ms);
    EXPECT_NEAR(line.colorGradient.Evaluate(0).a, 0.5f, 0.06f);
}

TEST_F(Effects, AChargedMergeFliesFromTheIndicatorsAndWithoutThemShowsNothing) {
    root->SetBackground(nullptr);  // or the HUD would keep registering its own indicators
    const auto charge = [this](std::vector<Vector2> indicators) {
        Match<IHudModel>()->RegisterCharacterIndicatorScreenPositions(std::move(indicators));
        auto& effect = Stage<DummyPlayerEffect>("include: VFX/ChargedMerge", 0);
        effect.pos = world().GetSlot(12).position;
        // Finished before its first frame, so the view has to start and end in one go.
        effect.isFinished = true;
        app.Frames();
    };
    charge({});
    app.Frames();
    EXPECT_FALSE(app.IsShown("Comet") || app.IsShown("Staged"));

    // The middle entry lies over slot 0 and the others are default points, so the comet must start
    // there.
    charge({{}, Slot(0).point(), {}});
    EXPECT_LT(Vector2::Distance(app.Find("Comet").transform().position().xy(), Place(0).xy()), 1);
    app.Advance(500ms);
    EXPECT_FALSE(app.IsShown("Comet"));
    // Once the comet has arrived, the flare appears at the effect's own position, slot 12, and the
    // sound is heard with it.
    EXPECT_EQ(app.Find("Flare").transform().position(), Place(12));
    EXPECT_THAT(*heard, Contains("magic"));
    app.Advance(2s);
    EXPECT_FALSE(app.IsShown("Flare") || app.IsShown("Staged"));
}

}  // namespace
}  // namespace Testing
