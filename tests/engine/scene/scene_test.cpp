/*
 * Runs scene objects under a virtual loop and checks lifecycle callbacks, delayed destruction,
 * routines, transforms and ray casts. Witness components write their callbacks into one global
 * journal; a test changes the scene, lets the loop run frames, and compares what TakeJournal
 * returns with the expected order. The fixture clears the journal before each test, so entries
 * don't leak from one to the next. The Geometry tests at the end are plain calculations and need
 * neither stage nor loop.
 */
#include <gmock/gmock.h>

#include "base/errors.h"
#include "base/reflection/describe.h"
#include "base/rx/rx.h"
#include "engine/scene/collider.h"
#include "engine/scene/stage.h"
#include "support/loop/virtual_loop.h"

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::string> journal;

// Swapping in an empty vector reads and resets the journal in one step, so an expectation covers
// just what was written since the last call.
std::vector<std::string> TakeJournal() { return std::exchange(journal, {}); }

/// Writes down its callbacks, and can do something in one of them.
struct Witness : Component {
    void Note(const std::string& event) {
        // The entry is written before the reaction runs, so a callback that throws or destroys its
        // own object still leaves its trace.
        journal.push_back(name() + " " + event);
        if (event == trigger) reaction();
    }
    void OnCreated() override { Note("created"); }
    void OnEnabled() override { Note("enabled"); }
    void OnStart() override { Note("started"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisabled() override { Note("disabled"); }
    void OnDestroyed() override { Note("destroyed"); }
    void OnRectSizeChanged() override { Note("resized"); }

    // The event word without the object's name. Set reaction along with it, since calling an empty
    // std::function throws.
    std::string trigger;
    std::function<void()> reaction;
};

MATCHER_P(IsNear, expected, "") { return Vector3::Distance(arg, expected) < 1e-3f; }

class SceneObjects : public Testing::LoopTest {
protected:
    SceneObjects() {
        DESCRIBE_CLASS("Test", Witness);
        journal.clear();
    }

    static Witness& Watched(std::string name, Transform* parent = nullptr) {
        return SceneObject::Create(std::move(name), parent).AddComponent<Witness>();
    }

    Stage stage;
};

TEST_F(SceneObjects, CallbacksComeInOrderFromCloningToDestruction) {
    const auto original = SceneObject::CreateTemplate("A");
    original->AddComponent<Witness>();
    // A child made under a template is part of the template, so it stays silent as well until a
    // clone is made.
    Watched("B", &original->transform());
    EXPECT_THAT(TakeJournal(), IsEmpty());

    const Handle<SceneObject> clone = &Instantiate(*original);
    const Handle<Witness> inner = clone->transform().GetChild(0).GetComponent<Witness>();
    // Creation passes through the whole hierarchy, parent first, before anything is enabled.
    EXPECT_THAT(TakeJournal(), ElementsAre("A created", "B created", "A enabled", "B enabled"));
    loop.Frames();
    // Starting waits for the first frame, and each phase finishes for both objects before the next
    // one begins.
    EXPECT_THAT(TakeJournal(), ElementsAre("A started", "B started", "A update", "B update", "A late", "B late"));

    Destroy(clone);
    // Destroy only marks the object: the handle stays valid and the object still gets its update
    // and late update in the coming frame.
    EXPECT_TRUE(clone);
    loop.Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("A update", "B update", "A late", "B late", "A disabled", "B disabled",
                                           "A destroyed", "B destroyed"));
    EXPECT_FALSE(clone || inner);
    EXPECT_THROW(inner->enabled(), Base::NullReferenceException);
    // Destroying through a handle whose object is gone must do nothing.
    Destroy(clone);
}

TEST_F(SceneObjects, CreationWaitsWhileTheObjectIsInactive) {
    SceneObject& holder = SceneObject::Create("Holder");
    holder.SetActive(false);
    Witness& witness = Watched("A", &holder.transform());
    // With the component switched off, activating its object creates it but neither enables nor
    // starts it, while the object's own stream still fires.
    witness.SetEnabled(false);
    witness.sceneObject().onEnabled().Subscribe([](Rx::Unit) { journal.push_back("stream"); });
    EXPECT_EQ(holder.GetComponentInChildren<Witness>(), nullptr);
    EXPECT_EQ(holder.GetComponentInChildren<Witness>(true), &witness);

    holder.SetActive(true);
    loop.Frames();
    EXPECT_THAT(TakeJournal(), ElementsAre("A created", "stream"));
}

TEST_F(SceneObjects, CallbacksMayDestroyRescueAndThrow) {
    Witness& a = Watched("A");
    // A handle rather than a reference, because the test has to ask later whether the object
    // survived its parent.
    const Handle<Witness> rescued = &Watched("Rescued", &a.transform());
    Witness& b = Watched("B");
    a.trigger = "update";
    a.reaction = [&] { DestroyImmediate(&a.sceneObject()); };
    // The stream fires while the children can still be moved, so giving the child a new parent
    // here takes it out of the destruction.
    a.sceneObject().onDestroyed().Subscribe([&](Rx::Unit) { rescued->transform().SetParent(&b.transform()); });
    b.trigger = "update";
    b.reaction = [] { throw Base::Exception("Out of flour"); };

    loop.Frames();
    EXPECT_THAT(loop.TakeErrors(), ElementsAre("Out of flour"));
    // The journal is read in place, not taken, because two checks look at the same entries. B gets
    // its late update although its update threw.
    EXPECT_THAT(journal, testing::Contains("B late"));
    EXPECT_THAT(journal, testing::Not(testing::Contains("A late")));
    ASSERT_TRUE(rescued);
    EXPECT_TRUE(rescued->isActiveAndEnabled());
}

TEST_F(SceneObjects, DelayedDestructionFollowsGameTimeAndEndsSubscriptions) {
    const Handle<Witness> witness = &Watched("A");
    bool isDisposed = false;
    Base::Disposable::Create([&] { isDisposed = true; }).AddTo(*witness);
    // The delay is one second: after 0.9 s the component lives, after 0.9 + 0.2 = 1.1 s it is
    // gone.
    Destroy(witness, 1);
    loop.Advance(Base::TimeSpan::FromSeconds(.9));
    EXPECT_TRUE(witness);
    loop.Advance(Base::TimeSpan::FromSeconds(.2));
    EXPECT_FALSE(witness);
    EXPECT_TRUE(isDisposed);
    // Destroying a component leaves its object in the stage.
    EXPECT_TRUE(stage.Find("A"));
}

// The shared pointer is taken by value so that the suspended coroutine owns a share of the vector;
// a reference could outlive its target.
Routine Knock(std::shared_ptr<std::vector<int>> steps) {
    steps->push_back(2);
    co_yield WaitSeconds{.05f};
    steps->push_back(3);
}

Routine Visit(std::shared_ptr<std::vector<int>> steps) {
    steps->push_back(1);
    co_yield Knock(steps);
    co_yield EndOfFrame{};
    steps->push_back(4);
    co_yield NextFrame{};
    steps->push_back(5);
}

TEST_F(SceneObjects, RoutinesStartAtOnceNestAndStopWithTheirObject) {
    Witness& witness = Watched("A");
    const auto steps = std::make_shared<std::vector<int>>();
    const RoutineHandle visit = witness.StartRoutine(Visit(steps));
    loop.Frames(4);
    // The 1 and the nested 2 are written within StartRoutine. The wait outlasts four frames and
    // ends in the fifth, where 4 follows at the end of that same frame.
    EXPECT_THAT(*steps, ElementsAre(1, 2));
    loop.Frames();
    EXPECT_THAT(*steps, ElementsAre(1, 2, 3, 4));

    // Deactivation ends the routine for good. Activating the object again doesn't resume it, so 5
    // is never written.
    witness.sceneObject().SetActive(false);
    witness.sceneObject().SetActive(true);
    loop.Frames(2);
    EXPECT_FALSE(visit.isRunning());
    EXPECT_EQ(steps->back(), 4);
}

TEST_F(SceneObjects, ReparentingKeepsTheWorldOrTheLocalPlacement) {
    RectTransform& shelf = SceneObject::Create("Shelf").transform();
    shelf.SetLocalPosition({10, 0});
    shelf.SetLocalEulerAngles({0, 0, 90});
    shelf.SetLocalScale({2, 2, 1});
    RectTransform& jar = SceneObject::Create("Jar").transform();
    jar.SetLocalPosition({10, 4});

    jar.SetParent(&shelf);
    // The jar is (0, 4) away from the shelf. Turning that back by 90 degrees gives (4, 0), and
    // dividing by the scale of 2 gives (2, 0).
    EXPECT_THAT(jar.localPosition(), IsNear(Vector3(2, 0)));
    EXPECT_THAT(jar.TransformPoint({1, 0}), IsNear(Vector3(11, 4)));
    EXPECT_THAT(jar.InverseTransformPoint({11, 4}), IsNear(Vector3(1, 0)));
    // A parent can't be put under its own child, as that would close a loop.
    EXPECT_THROW(shelf.SetParent(&jar), Base::ArgumentException);
    shelf.SetLocalPosition({});
    EXPECT_THAT(jar.position(), IsNear(Vector3(0, 4)));
    // Passing false keeps the local (2, 0), which without a parent becomes the world position.
    jar.SetParent(nullptr, false);
    EXPECT_THAT(jar.position(), IsNear(Vector3(2, 0)));
}

TEST_F(SceneObjects, ResizingReachesStretchedChildrenOnly) {
    RectTransform& frame = SceneObject::Create("Frame").transform();
    RectTransform& sheet = Watched("Sheet", &frame).transform();
    RectTransform& pin = Watched("Pin", &frame).transform();
    sheet.Stretch();
    pin.SetInsetAndSizeFromParentEdge(Edge::Right, 10, 20);
    // Drops the entries written while the objects were set up.
    TakeJournal();
    const uint32_t version = frame.subtreeVersion();

    frame.SetSizeDelta({200, 100});
    EXPECT_THAT(TakeJournal(), ElementsAre("Sheet resized"));
    EXPECT_EQ(sheet.rect(), (Rect{-100, -50, 200, 100}));
    // The right edge lies at 100; an inset of 10 and half the size of 20 put the middle at 80. The
    // pin moves but keeps its size, so it reports nothing.
    EXPECT_EQ(pin.position(), Vector3(80, 0));
    EXPECT_NE(frame.subtreeVersion(), version);
    // A negative index is clamped to the first place.
    pin.SetSiblingIndex(-5);
    EXPECT_THAT(frame.children(), ElementsAre(&pin, &sheet));
}

TEST_F(SceneObjects, RaysHitEnabledBoxesNearestFirst) {
    const auto box = [](Vector3 position, Vector3 scale) -> BoxCollider& {
        SceneObject& object = SceneObject::Create("Box");
        object.transform().SetLocalPosition(position);
        object.transform().SetLocalScale(scale);
        return object.AddComponent<BoxCollider>();
    };
    BoxCollider& flat = box({0, 0, 5}, {100, 100, 0});
    BoxCollider& close = box({40, 0, 0}, {10, 10, 2});
    // This box lies on the ray between the other two, so it would show up if disabled colliders
    // were counted.
    box({40, 0, 2}, {10, 10, 1}).SetEnabled(false);
    box({60, 0, 0}, {10, 10, 1});

    const Ray ray{{42, 0, -1000}, Vector3::forward};
    const std::vector<RaycastHit> hits = RaycastAll(ray);
    ASSERT_EQ(hits.size(), 2u);
    // The ray starts at z -1000 and the box is 2 deep around 0, so its front face at -1 is 999
    // away.
    EXPECT_EQ(std::tuple(hits[0].collider.get(), hits[0].distance, hits[0].normal),
              std::tuple(&close, 999.f, Vector3::back));
    EXPECT_EQ(hits[1].collider, &flat);
    EXPECT_FALSE(Raycast(ray, 900));
    EXPECT_FALSE(Raycast(ray, 2000, LayerMask::Of({Layer::UI})));
}

TEST(Geometry, RotationsAndProjectionsAreLeftHanded) {
    EXPECT_THAT(Quaternion::Euler(0, 90, 0) * Vector3::forward, IsNear(Vector3::right));
    EXPECT_THAT(Quaternion::Euler(20, 130, 250).eulerAngles(), IsNear(Vector3(20, 130, 250)));
    // The direction is neither of unit length nor sideways to the vertical axis, two cases that
    // need care when a rotation is built from it.
    EXPECT_THAT(Quaternion::LookRotation({0, -2, 0}) * Vector3::forward, IsNear(Vector3::down));
    EXPECT_THAT(Matrix4::Ortho(-2, 2, -1, 1, 0, 10).ProjectPoint({2, 0, 10}), IsNear(Vector3(1, 0, 1)));
    // At 90 degrees the view is 1 high on either side at distance 1, so the point lands on the
    // upper edge, and the near plane maps to depth -1.
    EXPECT_THAT(Matrix4::Perspective(90, 1, 1, 9).ProjectPoint({0, 1, 1}), IsNear(Vector3(0, 1, -1)));
}

TEST(Geometry, ColoursParseFromHashFormsAndNames) {
    const std::pair<std::string, std::string> cases[] = {{"#f80", "FF8800FF"},
                                                         {"#F808", "FF880088"},
                                                         {"#102030", "102030FF"},
                                                         {"#10203040", "10203040"},
                                                         {"Orange", "FFA500FF"}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(Color::ParseHtml(text).value().ToHtml(), expected);
    // "#-1-1-1" has the right length for six digits, so it must fail on its characters; a number
    // parser that takes signs would let it through.
    for (const char* text : {"", "#", "#12345", "#ggg", "#-1-1-1", "ff8800"})
        EXPECT_FALSE(Color::ParseHtml(text)) << text;
}

}  // namespace
}  // namespace Engine
