/*
 * Calls the binder's operations directly on a small view and checks what each one makes, shows,
 * hides, fills or plays. A stream or property goes in with a target and a `Bindings` collection;
 * the test then pushes values, runs frames where a change waits for one, and reads the objects
 * back. Disposing the collection must undo what belongs to the binding, such as copies of a
 * prototype. The tests also tell apart the ways of failing: an argument refused at the call, an
 * error offered to the binder for a value, and one that goes back to the stream.
 */
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "support/stage/stage_fixture.h"
#include "test_view_models.h"

namespace Testing {
namespace {

using Engine::SceneObject;
using testing::Pair;
using testing::StrEq;
using TexturePtr = std::shared_ptr<Engine::Texture>;

/// A part of a view with something of each kind that the binder shows, hides or fills.
class BinderOperations : public StallTest {
protected:
    BinderOperations()
        : root(app.Build(R"(
name: Shop
/Slot: {}
/Board: {Canvas: {}, CanvasGroup: {}, Button: {}, ReflectiveView: {}, Label: {}, TextBind: name}
/Card: {active: false, ReflectiveView: {}, Label: {}, TextBind: name}
/Icon: {Image: {}}
)",
                         layer)),
          slot(&root.transform().Find("Slot")->sceneObject()),
          board(&root.transform().Find("Board")->sceneObject()),
          card(&root.transform().Find("Card")->sceneObject()) {
        assets.Write("templates/Cart.yaml", "{ReflectiveView: {}, Label: {}, TextBind: name}");
    }

    /// The texts that the children of the slot show, and "-" for a hidden one.
    std::vector<std::string> SlotTexts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < slot->transform().childCount(); ++i) {
            const SceneObject& child = slot->transform().GetChild(i).sceneObject();
            texts.push_back(child.activeSelf() ? AppDriver::TextOf(child) : "-");
        }
        return texts;
    }

    TemporaryAssets assets;

    // Declared before the three pointers below, which are looked up in it: members are initialised
    // in the order of their declaration.
    SceneObject& root;
    SceneObject* slot;
    SceneObject* board;
    SceneObject* card;
    // The last member, so it is destroyed first, while the objects and templates that the bindings
    // use are still there.
    Bindings bindings;
};

/// The parameter and the text of the error that an operation raises.
std::pair<std::string, std::string> RefusalOf(const std::function<void()>& bind) {
    // Catches argument errors only, so an error of another kind leaves the helper and fails the
    // test.
    try {
        bind();
    } catch (const Base::ArgumentException& error) {
        return {error.paramName(), error.message()};
    }
    // Nothing was refused. The empty pair matches none of the expected cases, because each of them
    // has a message.
    return {};
}

TEST_F(BinderOperations, AMissingArgumentIsNamedBeforeAnythingIsBound) {
    const auto cart = std::make_shared<CartViewModel>("Fish");
    const Rx::Observable<std::shared_ptr<CartViewModel>> carts = Rx::Return(cart);
    // A default-constructed observable stands for a missing stream, as a null pointer does for a
    // missing target.
    const Rx::Observable<std::shared_ptr<CartViewModel>> noCarts;
    const Rx::Observable<bool> flags = Rx::Return(true);
    const Rx::Observable<bool> noFlags;
    const Rx::Observable<VFXParticleEvt> noBursts;
    const auto isShown = [](const std::string&) { return true; };
    auto* canvas = board->GetComponent<Engine::Canvas>();
    auto* group = board->GetComponent<Engine::CanvasGroup>();
    auto* button = board->GetComponent<Engine::Button>();
    Engine::Transform* parent = &slot->transform();
    const ParticleFlightSettings flight{.prototype = card};

    struct Case {
        std::function<void()> bind;
        const char* parameter;
        const char* message;
    };
    // Some rows lack two arguments at once and so fix the order of the checks: a missing stream is
    // reported before a missing scene object, and a missing prototype is reported even when the
    // parent is null too. A null parent leaves its name out of the message.
    const Case cases[] = {
        {[&] { binder->BindPrototypedChildToProperty(cart, nullptr, parent, bindings); }, "prototype",
         "prototype must not be null when binding prototyped child of Slot (RectTransform)"},
        {[&] { binder->BindPrototypedChildToObservable(carts, nullptr, nullptr, bindings); }, "prototype",
         "prototype must not be null when binding prototyped child of "},
        {[&] { binder->BindPrototypedChildToObservable(noCarts, card, parent, bindings); }, "observable",
         "observable must not be null when binding prototyped child of Slot (RectTransform), (prototype: Card "
         "(SceneObject))"},
        {[&] { binder->BindFabricatedChildToObservable(noCarts, parent, bindings); }, "observable",
         "observable must not be null when binding fabricated child of Slot (RectTransform)"},
        {[&] { binder->BindContextFabricatedChildToObservable(noCarts, nullptr, bindings, {}); }, "observable",
         "observable must not be null when binding fabricated child of "},
        {[&] { binder->BindSubviewToProperty(cart, nullptr, bindings); }, "subviewRoot",
         "subviewRoot must not be null when binding subview to view model of type Testing.CartViewModel"},
        {[&] { binder->BindSubviewToObservable(carts, nullptr, bindings); }, "subviewRoot",
         "subviewRoot must not be null when binding subview to observable view model source of type "
         "Testing.CartViewModel"},
        {[&] { binder->BindSubviewCanvasToObservable(noCarts, canvas, bindings); }, "observable",
         "observable must not be null when binding subview Board (Canvas) to observable view model source of type "
         "Testing.CartViewModel"},
        {[&] { binder->BindActivityToBool(true, nullptr, bindings); }, "targetSceneObject", "Value cannot be null."},
        {[&] { binder->BindCanvasToObservableBool(flags, nullptr, false, bindings); }, "targetCanvas",
         "Value cannot be null."},
        {[&] { binder->BindCanvasGroupToObservableBool(noFlags, group, false, {}, bindings); }, "observableActivity",
         "observableActivity must not be null when binding Board (CanvasGroup)"},
        {[&] { binder->BindActivityToObservable(noFlags, isShown, board, bindings); }, "observable",
         "observable must not be null when binding activity of Board (SceneObject)"},
        {[&] { binder->BindActivityToObservable(flags, nullptr, board, bindings); }, "activityFunc",
         "activityFunc must not be null when binding activity of Board (SceneObject)"},
        {[&] { binder->BindCanvasGroupToObservable(flags, nullptr, group, {}, bindings); }, "activityFunc",
         "activityFunc must not be null when binding Board (CanvasGroup)"},
        {[&] { binder->BindCanvasToObservable(noFlags, isShown, canvas, bindings); }, "observable",
         "observable must not be null when binding Board (Canvas)"},
        {[&] { binder->BindInteractivityToObservableBool(noFlags, button, false, bindings); }, "observableBool",
         "observableBool must not be null when binding interactivity of Board (Button)"},
        {[&] { binder->BindCanvasToObservable(noFlags, nullptr, 3, bindings); }, "observable",
         "observable must not be null when binding canvas to observable"},
        {[&] { binder->BindCanvasToObservable(flags, nullptr, 3, bindings); }, "sceneObject",
         "sceneObject must not be null when binding canvas to observable"},
        {[&] { binder->BindSoundToObservable("", flags, false, false, false, false, bindings); }, "soundId",
         "Argument must not be null or empty string."},
        {[&] { binder->BindSoundToObjectEnablement("bell", nullptr, true, true, true, true, false, true, bindings); },
         "targetObject", "Argument must not be null."},
        {[&] { binder->BindSound(nullptr, false, false, bindings); }, "", "observable"},
        {[&] { binder->BindVFXParticleToObservable(noBursts, flight, bindings); }, "observable",
         "observable must not be null when binding prototyped vfx"},
        {[&] { binder->BindVFXParticleToObservable(Rx::Return(VFXParticleEvt{}), {}, bindings); }, "prototype",
         "prototype must not be null when binding prototyped vfx"},
        {[&] { binder->BindVFXParticleToObservable(Rx::Return(VFXParticleEvt{}), flight, nullptr, parent, bindings); },
         "destination", "destination must not be null when binding prototyped vfx (prototype: Card (SceneObject))"},
    };
    for (const Case& each : cases) {
        EXPECT_THAT(RefusalOf(each.bind), Pair(StrEq(each.parameter), StrEq(each.message)));
    }
    // One collection is shared by all the cases, so a single binding, child, text or sound that
    // slipped through before a refusal would show up here.
    EXPECT_EQ(bindings.DisposableCount(), 0u);
    EXPECT_EQ(slot->transform().childCount(), 0);
    EXPECT_EQ(app.TextOf("Board"), "");
    EXPECT_THAT(sounds(), IsEmpty());
}

using CartStream = Rx::Subject<std::shared_ptr<CartViewModel>>;

TEST_F(BinderOperations, AFabricatedChildIsMadeForEachViewModelAndTheLastStaysWhenTheStreamEnds) {
    CartStream carts;
    binder->BindFabricatedChildToObservable(carts, &slot->transform(), bindings);
    std::vector<std::vector<std::string>> seen;
    for (const char* name : std::initializer_list<const char*>{"A", "B", nullptr, "C"}) {
        // A null name pushes a null view model, which takes the child away without putting another
        // in its place.
        carts.OnNext(name ? std::make_shared<CartViewModel>(name) : nullptr);
        // Gives the child of the previous view model a frame to go, so that the slot holds one
        // child at most when it is read.
        app.Frames();
        seen.push_back(SlotTexts());
    }
    // The end of the stream is not the end of the binding: C stays until `bindings` is disposed.
    carts.OnCompleted();
    app.Frames();
    EXPECT_THAT(seen, ElementsAre(ElementsAre("A"), ElementsAre("B"), IsEmpty(), ElementsAre("C")));
    EXPECT_THAT(SlotTexts(), ElementsAre("C"));
    bindings.Dispose();
    app.Frames();
    EXPECT_THAT(SlotTexts(), IsEmpty());
}

TEST_F(BinderOperations, APrototypeIsCopiedAtTheFirstViewModelOnlyAndTheCopyGoesWithTheBinding) {
    // A property that holds null gives nothing to show, so no copy is made and nothing is added to
    // the bindings.
    binder->BindPrototypedChildToProperty(nullptr, card, &slot->transform(), bindings);
    EXPECT_EQ(bindings.DisposableCount(), 0u);
    CartStream carts;
    binder->BindPrototypedChildToObservable(carts, card, &slot->transform(), bindings);
    // A null that comes first makes no copy. After A has made one, null merely hides it, which is
    // the "-" below, and C shows it again. The fabricated child of the test above is taken away
    // instead.
    carts.OnNext(nullptr);
    EXPECT_THAT(SlotTexts(), IsEmpty());
    std::vector<std::vector<std::string>> seen;
    for (const char* name : std::initializer_list<const char*>{"A", "B", nullptr, "C"}) {
        carts.OnNext(name ? std::make_shared<CartViewModel>(name) : nullptr);
        // Read without running a frame, since the copy is filled, hidden and shown as the value
        // arrives.
        seen.push_back(SlotTexts());
    }
    EXPECT_THAT(seen, ElementsAre(ElementsAre("A"), ElementsAre("B"), ElementsAre("-"), ElementsAre("C")));
    bindings.Dispose();
    app.Frames(1);
    EXPECT_THAT(SlotTexts(), IsEmpty());
    // The copy is active although the prototype is not, so the binding has to switch on the copy
    // and leave the prototype alone.
    EXPECT_FALSE(card->activeSelf()) << "the prototype keeps its own state";
}

TEST_F(BinderOperations, ASubviewStreamThatStartsEmptyHidesThePartWithoutBindingIt) {
    auto* group = board->GetComponent<Engine::CanvasGroup>();
    // Set before the binding so that the test can tell restoring from switching on: showing the
    // part must leave this at false, while alpha and interactable come back.
    group->SetBlocksRaycasts(false);
    const Rx::Property<std::shared_ptr<CartViewModel>> cart;
    binder->BindSubviewCanvasGroupToObservable(cart, group, bindings);
    // The property delivers its null at once. The part is hidden, but its label stays empty
    // because no view model has been bound yet.
    EXPECT_EQ(std::tuple(group->alpha(), group->interactable(), app.TextOf("Board")), std::tuple(0.f, false, ""));
    cart.Set(std::make_shared<CartViewModel>("Fish"));
    EXPECT_EQ(std::tuple(group->alpha(), group->interactable(), app.TextOf("Board")), std::tuple(1.f, true, "Fish"));
    EXPECT_FALSE(group->blocksRaycasts());
}

TEST_F(BinderOperations, ActivityFollowsFlagsOrTheTextOfAnyValue) {
    Rx::Subject<bool> isClosed;
    binder->BindActivityToObservableBool(isClosed, card, true, bindings);
    isClosed.OnNext(false);
    EXPECT_TRUE(card->activeSelf()) << "inverted";
    isClosed.OnNext(true);
    EXPECT_FALSE(card->activeSelf());

    auto* group = board->GetComponent<Engine::CanvasGroup>();
    // An alpha that neither showing nor hiding would set, so that any write to the group can be
    // seen.
    group->SetAlpha(.5f);
    const size_t before = bindings.DisposableCount();
    // With all three switches off a value has no visible effect, but the stream is still followed
    // and counts as one more binding.
    binder->BindCanvasGroupToObservableBool(isClosed, group, false,
                                            {.alpha = false, .interactable = false, .blocksRaycasts = false}, bindings);
    isClosed.OnNext(false);
    EXPECT_EQ(std::tuple(group->alpha(), group->interactable(), group->blocksRaycasts()), std::tuple(.5f, true, true));
    EXPECT_EQ(bindings.DisposableCount(), before + 1) << "it follows even though it changes nothing";

    std::vector<std::string> texts;
    // The function gets each value as text, with "<null>" for a missing one, and hides the target
    // for that text alone.
    const auto recordText = [&](const std::string& text) {
        texts.push_back(text);
        return text != "<null>";
    };
    Rx::Subject<float> share;
    binder->BindActivityToObservable(stall->purse, recordText, slot, bindings);
    binder->BindActivityToObservable(share, recordText, slot, bindings);
    binder->BindCanvasToObservable(stall->child, recordText, board->GetComponent<Engine::Canvas>(), bindings);
    // The purse and the child deliver their present values as they are bound, while a subject
    // waits for this call. That is why 0.5 comes last in the list, although its binding was made
    // before that of the child.
    share.OnNext(.5f);
    EXPECT_THAT(texts, ElementsAre("50", "<null>", "0.5"));
    EXPECT_FALSE(board->GetComponent<Engine::Canvas>()->enabled());
    share.OnCompleted();
    EXPECT_TRUE(slot->activeSelf()) << "the last state stays";
    // The binding does not swallow an error of the stream itself. It comes back to whoever pushed
    // it, unlike an error of the activity function, which is offered to the binder first.
    EXPECT_THROW(isClosed.OnError(std::make_exception_ptr(Base::Exception("torn"))), Base::Exception);
}

TEST_F(BinderOperations, ASortingCanvasAppliesTheLastValueOfEachFrameAndPutsBackWhatWasThere) {
    SceneObject& bell = app.Build("{name: Bell}", &root.transform());
    auto* boardCanvas = board->GetComponent<Engine::Canvas>();
    // Values of its own for the board, to be compared after the lift. The bell has no canvas at
    // all, so it covers the other case, in which the components are added and later removed.
    boardCanvas->SetSortingOrder(2);
    boardCanvas->SetAdditionalShaderChannels(1);
    Rx::Subject<bool> isLifted;
    binder->BindCanvasToObservable(isLifted, &bell, 5, bindings);
    binder->BindCanvasToObservable(isLifted, board, 7, bindings);
    app.Frames(2);
    EXPECT_FALSE(bell.GetComponent<Engine::Canvas>()) << "nothing before the first value";

    // Hides the parent while a change is waiting, so the work at the end of the frame must not
    // depend on the target being active in the hierarchy.
    root.SetActive(false);
    // Three values in one frame count as one change to the last of them, true.
    for (const bool value : {true, false, true}) isLifted.OnNext(value);
    EXPECT_FALSE(bell.GetComponent<Engine::Canvas>()) << "not before the end of the frame";
    app.Frames(1);
    const auto* lifted = bell.GetComponent<Engine::Canvas>();
    ASSERT_TRUE(lifted) << "a hidden parent does not matter";
    EXPECT_EQ(std::tuple(lifted->overrideSorting(), lifted->sortingOrder(), lifted->additionalShaderChannels()),
              std::tuple(true, 5, 25));
    EXPECT_TRUE(bell.GetComponent<Engine::GraphicRaycaster>());
    EXPECT_EQ(std::tuple(boardCanvas->overrideSorting(), boardCanvas->sortingOrder()), std::tuple(true, 7));

    // Changed by someone else while the canvas is lifted. Lowering it puts back the sorting, false
    // and 2, but leaves the shader channels at the new value 8.
    boardCanvas->SetAdditionalShaderChannels(8);
    isLifted.OnNext(false);
    app.Frames(2);
    EXPECT_FALSE(bell.GetComponent<Engine::Canvas>() || bell.GetComponent<Engine::GraphicRaycaster>());
    EXPECT_EQ(std::tuple(boardCanvas->overrideSorting(), boardCanvas->sortingOrder(),
                         boardCanvas->additionalShaderChannels()),
              std::tuple(false, 2, 8));
}

TEST_F(BinderOperations, ASortingCanvasThatGoesDownAndUpWithinAFrameStaysUp) {
    SceneObject& bell = app.Build("{name: Bell}", &root.transform());
    Rx::Subject<bool> isLifted;
    binder->BindCanvasToObservable(isLifted, &bell, 5, bindings);
    isLifted.OnNext(true);
    app.Frames(1);
    // A handle becomes null when its canvas is destroyed, so it would reveal a canvas that was
    // removed and added again within these frames.
    const Engine::Handle<Engine::Canvas> lifted = bell.GetComponent<Engine::Canvas>();
    ASSERT_TRUE(lifted);

    // Down and up before the frame ends leaves the canvas as it was. Switching the object off and
    // on in between must not bring the pending change to a different result.
    isLifted.OnNext(false);
    isLifted.OnNext(true);
    bell.SetActive(false);
    bell.SetActive(true);
    app.Frames(2);
    EXPECT_TRUE(lifted) << "the canvas was not taken down and made again";
    EXPECT_EQ(bell.GetComponent<Engine::Canvas>(), lifted.get());

    // The same series with one more value: the last one is now false, so a single frame takes the
    // canvas away.
    isLifted.OnNext(false);
    isLifted.OnNext(true);
    isLifted.OnNext(false);
    app.Frames(1);
    EXPECT_FALSE(lifted);
}

TEST_F(BinderOperations, AnActivityFunctionThatFailsIsOfferedToTheBinderAndTheFollowGoesOn) {
    // Fails for a missing value only, so the next value can show that the follow is still alive.
    const auto isShown = [](const std::string& text) {
        if (text == "<null>") throw Base::Exception("no stall");
        return true;
    };
    auto* group = board->GetComponent<Engine::CanvasGroup>();
    group->SetAlpha(.5f);
    Rx::Subject<std::shared_ptr<Base::Object>> stalls;
    binder->BindActivityToObservable(stalls, isShown, card, bindings);
    binder->BindCanvasGroupToObservable(stalls, isShown, group, {}, bindings);
    stalls.OnNext(nullptr);
    // Two bindings follow the same stream and each offers its own failure, so one push gives two
    // errors. Neither stops the other, and both targets keep the state they had before the value.
    EXPECT_THAT(app.TakeErrors(), ElementsAre(HasSubstr("no stall"), HasSubstr("no stall")));
    EXPECT_EQ(std::tuple(card->activeSelf(), group->alpha()), std::tuple(false, .5f)) << "left as they were";
    stalls.OnNext(stall);
    EXPECT_EQ(std::tuple(card->activeSelf(), group->alpha()), std::tuple(true, 1.f));

    // From here on nobody takes the error over, so it leaves through `OnNext` to the caller that
    // pushed the value.
    errorListener.Dispose();
    EXPECT_THROW(stalls.OnNext(nullptr), Base::Exception) << "without a listener the error goes back to the stream";
}

TEST_F(BinderOperations, ImagesCheckNothingAndOfferEachValueForAMissingImageToTheBinder) {
    const auto texture = std::make_shared<Engine::Texture2D>(4, 4);
    // None of these calls refuses the null image. `Rx::Return` delivers its value as soon as it is
    // followed, so each binding meets the missing image once and offers one error, yet it still
    // counts as a binding.
    const std::function<void()> binds[] = {
        [&] { binder->BindImageRawToObservableIGameTexture(Rx::Return<TexturePtr>(texture), nullptr, bindings); },
        [&] { binder->BindImageRawToObservableTexture(Rx::Return<std::string>("art/bun"), nullptr, bindings); },
        [&] { binder->BindImageObservableTexture(Rx::Return<TexturePtr>(texture), nullptr, bindings); },
        [&] { binder->BindImageObservableStringTexture(Rx::Return<std::string>(""), nullptr, bindings); },
        [&] { binder->BindImageObservableFill(Rx::Return(.5f), nullptr, bindings); },
        [&] { binder->BindImageObservableColor(Rx::Return(Engine::Color::red), nullptr, bindings); },
        [&] { binder->BindImageObservableHtmlColor(Rx::Return<std::string>("red"), nullptr, bindings); },
    };
    for (const auto& bind : binds) bind();
    EXPECT_EQ(bindings.DisposableCount(), std::size(binds));
    EXPECT_EQ(app.TakeErrors().size(), std::size(binds));

    auto* icon = &app.Find<Engine::Image>("Icon");
    // A missing stream is not reported by name here as it is in the operations that check their
    // arguments; following it throws straight out of the call.
    EXPECT_THROW(binder->BindImageObservableFill({}, icon, bindings), Base::NullReferenceException)
        << "a missing stream fails as it is followed";
    Rx::Subject<float> share;
    binder->BindImageObservableFill(share, icon, bindings);
    share.OnNext(.25f);
    EXPECT_EQ(icon->fillAmount(), .25f);
    // Differs from the null image above: this one existed when it was bound and was destroyed
    // later, so a late value is ignored instead of being offered as an error.
    Engine::Destroy(&icon->sceneObject());
    app.Frames(1);
    share.OnNext(.75f);
    EXPECT_THAT(app.TakeErrors(), IsEmpty()) << "a value for an image that has gone is dropped";
}

/// Counts the sounds that it makes.
class CountingSounds final : public IUISoundFactory {
public:
    // Wraps the factory that was in place, which must not be null, and passes each request on to
    // it, so the sounds are still logged while they are counted.
    explicit CountingSounds(std::shared_ptr<IUISoundFactory> inner) : _inner(std::move(inner)) {}
    std::shared_ptr<IUISound> Create(const std::string& soundId) override {
        ++made;
        return _inner->Create(soundId);
    }

    int made = 0;

private:
    std::shared_ptr<IUISoundFactory> _inner;
};

TEST_F(BinderOperations, SoundsPlayStopAndLastAsTheirFlagsSay) {
    const auto counting = std::make_shared<CountingSounds>(binder->uiSoundFactory());
    // Set before the first binding, so that no sound is made without being counted. It has to be
    // built from the old factory before it takes that factory's place.
    binder->settings().uiSoundFactory = counting;
    Rx::Subject<bool> hums;
    Rx::Subject<bool> ticks;
    Rx::Subject<bool> tunes;
    Rx::Subject<std::string> ids;
    binder->BindSoundToObservable("hum", hums, true, false, true, false, bindings);
    binder->BindSoundToObservable("tick", ticks, false, false, false, true, bindings);
    binder->BindSoundToObservable("theme", tunes, false, true, false, false, bindings);
    // Logged first, because the slot is active and the sound plays as it is bound. It plays only
    // once, so switching the slot off and on further down adds nothing.
    binder->BindSoundToObjectEnablement("bell", slot, true, false, true, false, false, false, bindings);
    binder->BindSound(ids, false, true, bindings);
    // Each true restarts the hum, a stop followed by a play, and false stops it once more: five
    // entries from three values.
    for (const bool value : {true, true, false}) hums.OnNext(value);
    ticks.OnNext(true);
    // The tick ignores its false and goes on until the bindings are disposed, which is why "stop
    // tick" comes near the end of the log.
    ticks.OnNext(false);
    tunes.OnNext(true);
    tunes.OnNext(false);
    slot->SetActive(false);
    slot->SetActive(true);
    // A is asked for twice but made once, so the binding keeps the sounds it has made. A and B are
    // stopped together at the disposal.
    for (const char* id : {"A", "B", "", "A"}) ids.OnNext(id);
    bindings.Dispose();
    EXPECT_THAT(sounds(), ElementsAre("play bell", "stop hum", "play hum", "stop hum", "play hum", "stop hum",
                                      "play tick", "music theme", "stop music", "play A", "play B", "play A",
                                      "stop tick", "stop A", "stop B"));
    // The theme is missing from the count because it plays as music and is not requested from this
    // factory.
    EXPECT_EQ(counting->made, 5) << "hum, tick, bell, A and B";
}

TEST_F(BinderOperations, AnEnablementSoundPlaysAtEachEnablingAndOnAHiddenTargetStartsSilent) {
    struct Case {
        bool isActive;
        bool playAtStartIfEnabled;
        bool stopOnDisable;
        bool playOnlyOnce;
        std::vector<std::string> heard;
    };
    // The flags are pushed as true, false, true. On a door that is already active the first true
    // changes nothing, so row one hears only the stop and the play. The hidden door of the last
    // row plays and is stopped again at once while it is bound, and then play, stop and play
    // follow. In the row above it, playing once leaves out the second play.
    const Case cases[] = {
        {true, false, true, false, {"stop bell", "play bell"}},
        {true, true, false, false, {"play bell", "play bell"}},
        {false, false, false, false, {"play bell", "play bell"}},
        {false, false, true, true, {"stop bell", "play bell", "stop bell"}},
        {false, true, true, false, {"play bell", "stop bell", "play bell", "stop bell", "play bell"}},
    };
    for (const Case& each : cases) {
        SceneObject& door =
            app.Build(each.isActive ? "{name: Door}" : "{name: Door, active: false}", &root.transform());
        // The log of sounds runs on through all the cases. Its length is taken before the binding,
        // so sounds made at the start belong to this case.
        const size_t before = sounds().size();
        Bindings doorBindings;
        binder->BindSoundToObjectEnablement("bell", &door, each.playAtStartIfEnabled, each.stopOnDisable,
                                            each.playOnlyOnce, false, false, false, doorBindings);
        for (const bool isActive : {true, false, true}) door.SetActive(isActive);
        EXPECT_EQ(std::vector(sounds().begin() + static_cast<std::ptrdiff_t>(before), sounds().end()), each.heard)
            << each.isActive << each.playAtStartIfEnabled << each.stopOnDisable << each.playOnlyOnce;
        // Comes after the comparison, so a sound stopped by the disposal is not counted for this
        // case, and the next case takes its own starting length.
        doorBindings.Dispose();
        Engine::Destroy(&door);
    }
}

}  // namespace
}  // namespace Testing
