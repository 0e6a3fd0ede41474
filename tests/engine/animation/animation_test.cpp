/*
 * Runs animator controllers and clip players on a simulated stage and checks what they do to a
 * scene object. `Stand` spawns a puppet with a Hat child from YAML and keeps handles to its
 * components; the tests then set parameters, let the loop advance and compare fields, current
 * state and recorded lines. Clip events and state behaviours both write into the puppet's `lines`,
 * so one list shows their order. The fixture registers the types first, because the YAML refers to
 * them by name.
 */
#include <gmock/gmock.h>

#include "base/errors.h"
#include "base/reflection/describe.h"
#include "base/text.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/registration.h"
#include "support/stage/stage_fixture.h"

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Puppet : Component {
    void Say(std::string line) { lines.push_back(std::move(line)); }
    // Doubling shows that the argument arrives as a number: `Count 21` must leave "42" behind.
    void Count(int number) { lines.push_back(std::to_string(number * 2)); }
    void Vanish() { DestroyImmediate(&sceneObject()); }

    Color color = Color::white;
    std::string text = "rest";
    std::vector<std::string> lines;
};

struct Announcer : StateBehaviour {
    void OnStateEnter(Animator& animator, const AnimatorStateInfo&) override {
        Say(animator, " in " + std::to_string(++visits));
    }
    void OnStateExit(Animator& animator, const AnimatorStateInfo&) override { Say(animator, " out"); }
    // The animator's own object must carry a Puppet, since the line goes into that list.
    void Say(Animator& animator, const std::string& what) { animator.GetComponent<Puppet>()->Say(label + what); }

    std::string label;
    int visits = 0;
};

class Animation : public Testing::StageTest {
protected:
    Animation() {
        RegisterAnimationTypes();
        DESCRIBE_CLASS("Test", Puppet).FIELDS(color, text).METHODS(Say, Count, Vanish);
        DESCRIBE_CLASS("Test", Announcer).FIELDS(label);
    }

    void Stand(const std::string& yaml) {
        puppet = Spawn("Puppet:\n/Hat: {position: [5, 5]}\n" + yaml).GetComponent<Puppet>();
        animator = puppet->GetComponent<Animator>();
        player = puppet->GetComponent<ClipPlayer>();
        hat = puppet->transform().Find("Hat");
    }
    void Wait(double seconds) { loop.Advance(Base::TimeSpan::FromSeconds(seconds)); }
    std::string_view State() const { return animator->currentState().name; }

    Handle<Puppet> puppet;
    Handle<Animator> animator;
    Handle<ClipPlayer> player;
    Handle<RectTransform> hat;
};

TEST_F(Animation, ADialogOpensAndClosesWhileTimeStandsStill) {
    assets.Write("Clips.yaml", "Shrink: {scale: {0: 1, 0.2: 0 In}}");
    Stand(R"(
Animator:
  unscaled: true
  controller:
    Open: {next: Idle, clip: {Puppet.color.a: {0: 0, 0.4: 1}, events: {0: Say hello there, 0.2: Count 21}}}
    Idle:
    Close: {when: close, clip: {include: Clips#Shrink, events: {end: Say bye}}}
)");
    loop.SetTimeScale(0);
    // The clip's value at time 0 is applied before any frame has been waited for.
    EXPECT_EQ(puppet->color, Color::white.WithAlpha(0));
    Wait(.1);
    EXPECT_NEAR(puppet->color.a, .25f, 1e-3f);
    Wait(.4);
    EXPECT_EQ(State(), "Idle");

    animator->SetTrigger("close");
    Wait(.1);
    // `In` starts slowly: halfway through the 0.2 s it has covered 0.5 * 0.5 = 0.25 of the way
    // from 1 to 0. Linear motion would give 0.5 here.
    EXPECT_NEAR(puppet->transform().localScale().x, .75f, 1e-3f);
    Wait(1);
    EXPECT_THAT(puppet->lines, ElementsAre("hello there", "42", "bye"));
    EXPECT_EQ(puppet->transform().localScale(), Vector3::zero);

    // Going inactive and active again starts the controller over in its first state and puts the
    // scale back to rest. The trigger set in between appears in no condition and must not disturb
    // that.
    puppet->sceneObject().SetActive(false);
    animator->SetTrigger("unheard-of");
    puppet->sceneObject().SetActive(true);
    EXPECT_EQ(State(), "Open");
    EXPECT_EQ(puppet->transform().localScale(), Vector3::one);
}

TEST_F(Animation, ParametersSteerTheStates) {
    Stand(R"(
Animator:
  controller:
    Idle: {to: {Held: isDragging and phase < 3 or mood=Wild}}
    Held: {to: {Idle: not isDragging and done}, clip: {length: 0.1}}
    Greet: {when: phase == 3, next: Idle, clip: {length: 0.1}}
)");
    animator->SetBool("isDragging", true);
    loop.Frames();
    animator->SetBool("isDragging", false);
    // Half of the 0.1 s clip has played, so `done` still holds the state although the dragging is
    // over.
    Wait(.05);
    EXPECT_EQ(State(), "Held");
    Wait(.1);
    EXPECT_EQ(State(), "Idle");

    animator->SetInteger("phase", 3);
    loop.Frames();
    EXPECT_EQ(State(), "Greet");
    Wait(.15);
    EXPECT_EQ(State(), "Idle") << "a condition that stays true calls its state once";
    // `and` binds tighter than `or`, so this parameter suffices although `isDragging` is false and
    // `phase` is 3. The equals sign is part of its name.
    animator->SetBool("mood=Wild", true);
    // A step of no length still evaluates the conditions.
    animator->Advance(0);
    EXPECT_EQ(State(), "Held");
}

TEST_F(Animation, LeavingAStateBlendsItsFieldsBackToRest) {
    Stand(R"(
Animator:
  controller:
    Idle: {when: not up, fade: 0.2}
    Up: {when: up, clip: {Hat:offset.y: 100, Hat:active: {0: true, 0.05: false}, Puppet.text: raised}}
)");
    animator->SetBool("up", true);
    Wait(.1);
    // `offset` adds to the resting position: 5 + 100 = 105.
    EXPECT_EQ(std::tuple(hat->anchoredPosition().y, hat->sceneObject().activeSelf(), puppet->text),
              std::tuple(105.f, false, "raised"));
    animator->SetBool("up", false);
    Wait(.1);
    // Halfway through the 0.2 s fade half of the offset is left: 5 + 50 = 55. The flag and the
    // text have no halfway value and are compared once the fade is over.
    EXPECT_NEAR(hat->anchoredPosition().y, 55, .1f);
    Wait(.2);
    EXPECT_EQ(std::tuple(hat->anchoredPosition().y, hat->sceneObject().activeSelf(), puppet->text),
              std::tuple(5.f, true, "rest"));
}

TEST_F(Animation, EachAnimatorHasBehavioursOfItsOwn) {
    Stand(
        "Animator: {controller: {A: {behaviours: [!Announcer {label: a}]}, B: {when: go, behaviours: [!Announcer "
        "{label: b}]}}}");
    const Puppet& twin = Instantiate(*puppet);
    // The first trigger leads from A to B, the second leaves B and enters it again, which is why
    // its count reaches 2. The twin gets no trigger and keeps a count of its own.
    for (int i = 0; i < 2; ++i) {
        loop.Frames();
        animator->SetTrigger("go");
    }
    loop.Frames();
    // Disabling the animator leaves the current state, which accounts for the last "b out".
    animator->SetEnabled(false);
    EXPECT_THAT(puppet->lines, ElementsAre("a in 1", "a out", "b in 1", "b out", "b in 2", "b out"));
    EXPECT_THAT(twin.lines, ElementsAre("a in 1"));
}

TEST_F(Animation, AClipPlayerLoopsEndsAndHoldsAPose) {
    Stand(R"(
ClipPlayer:
  clip: {loop: true, Hat:rotation: {0: 0, 1: 360}, events: {0.5: Say tick}}
  clips: {Slide: {Hat:position: {0: [0, 0], 1: [10, 20, Linear]}}, Exit: {events: {0.1: [Vanish, Say never]}}}
)");
    // Two full turns and a quarter: 0.25 * 360 = 90 degrees. The tick fell at 0.5 and 1.5 s; the
    // next is due at 2.5 s.
    Wait(2.25);
    EXPECT_NEAR(hat->localEulerAngles().z, 90, .1f);
    EXPECT_THAT(puppet->lines, ElementsAre("tick", "tick"));

    EXPECT_FALSE(player->Play("Unknown"));
    *player->FindState("Slide") = {player->FindClip("Slide"), .5f, 0};
    // Playing keeps the time and speed set on the state, so the clip stands at half its length, at
    // (5, 10), however long the wait.
    player->Play("Slide");
    Wait(3);
    EXPECT_EQ(hat->anchoredPosition(), (Vector2{5, 10}));
    // From 0.5 s the clip needs another 0.5 s; it then stops playing and leaves its last pose in
    // place.
    player->FindState("Slide")->speed = 1;
    Wait(.52);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(hat->anchoredPosition(), (Vector2{10, 20}));

    // The first of two operations at the same moment destroys the object that the player itself
    // sits on, so the player must cope with that in the middle of its events.
    player->Play("Exit");
    Wait(.2);
    EXPECT_FALSE(puppet);
}

TEST_F(Animation, AClipPlayerFiresEveryEventWhateverTheClipsLengthAndTheFrameRate) {
    for (const double frame : {1 / 60.0, 1 / 100.0, 1 / 90.0}) {
        for (const char* length : {"0.3", "0.7", "1.3"}) {
            Stand(Base::Format("ClipPlayer: {{clip: {{length: {0}, events: {{0.1: Say a, 0.2: Say b, 0.3: Say c}}}}}}",
                               length));
            loop.frameLength = Base::TimeSpan::FromSeconds(frame);
            // Sixty frames last at least 0.6 s, past the last event at 0.3 s. With a length of 0.3
            // that event coincides with the clip's end, and it must fire exactly once there too.
            loop.Frames(60);
            EXPECT_THAT(puppet->lines, ElementsAre("a", "b", "c")) << length << " s at " << 1 / frame << " fps";
        }
    }
}

TEST_F(Animation, MistakesAreReportedWithTheirLineAndTheClipStillEnds) {
    Stand("ClipPlayer: {clip: {Cap:scale: 2, Puppet.text.x: 1, scale: big, events: {0: Dance, 0.1: Say done}}}");
    Wait(.2);
    EXPECT_THAT(loop.TakeErrors(), ElementsAre(HasSubstr(":3: there is no object 'Cap'"), HasSubstr("no part 'x'"),
                                               HasSubstr(":3: scale: "), HasSubstr("operation 'Dance'")));
    EXPECT_THAT(puppet->lines, ElementsAre("done"));
    // Mistakes in a controller's structure, such as an unknown next state or an unreadable
    // condition, throw while spawning, unlike those in a clip, which are collected as errors while
    // the rest plays.
    EXPECT_THROW(Stand("Animator: {controller: {A: {next: B}}}"), Base::InvalidDataException);
    EXPECT_THROW(Stand("Animator: {controller: {A: {when: a is b}}}"), Base::InvalidDataException);
}

}  // namespace
}  // namespace Engine
