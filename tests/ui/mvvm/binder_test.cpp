/*
 * Checks how a binder ties scene objects to view models, from the names in format strings up to
 * whole screens with child views. A typical test builds a scene from YAML text or a written
 * template, binds it to a stall or cart, changes the view model, language or clock, and then reads
 * label texts, visibility, sounds or errors. Binds live in a Bindings container or in the view,
 * and disposing of it must stop all following of the view model. Errors go to a listener and are
 * taken from the app; once that listener is disposed of, a failed bind throws instead.
 */
#include "base/reflection/describe.h"
#include "engine/device/console.h"
#include "engine/text/font.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "support/stage/stage_fixture.h"
#include "test_view_models.h"
#include "ui/mvvm/bind_base.h"

namespace Testing {
namespace {

using Engine::Handle;

// A placeholder's number is the first place of its name in the list of names, and that list keeps
// repeats. "{a} {a} {b}" yields a, a, b, so both a's become {0} and b becomes {2}, not {1}. Digits
// are names as well: "{1} of {0}" turns into "{0} of {1}" with the names 1 and 0.
TEST(FormatStrings, TurnNamesIntoPositions) {
    struct Case {
        const char* format;
        const char* positional;
        std::vector<std::string> names;
    };
    // The later rows fix what counts as a name. Doubled braces do not protect one, so {{name}}
    // gives {{0}}. Accented letters, combining marks and the joining character U+203F may be part
    // of a name, but a hyphen may not, which leaves {x-y} as plain text. The last row passes
    // through unchanged and yields no names: a width after a comma, a brace behind a backslash,
    // and a colon with nothing after it.
    const Case cases[] = {
        {"{a} {a} {b}", "{0} {0} {2}", {"a", "a", "b"}},
        {"{1} of {0}", "{0} of {1}", {"1", "0"}},
        {"{{name}}", "{{0}}", {"name"}},
        {"{größe:D} {n:N0}", "{0:D} {1:N0}", {"größe", "n"}},
        {"{e\u0301t\u00E9} {a\u203Fb} {x-y}", "{0} {1} {x-y}", {"e\u0301t\u00E9", "a\u203Fb"}},
        {"{name,5} \\{x} {y:}", "{name,5} \\{x} {y:}", {}},
    };
    for (const Case& each : cases) {
        const FormatString format(each.format);
        EXPECT_EQ(format.stringFormat(), each.positional);
        EXPECT_EQ(format.propertyNames(), each.names);
    }
}

struct NowhereViewModel {};
struct ViewModelOfNowhere {};

// A view written in code, in contrast to the ReflectiveView of the templates. It accepts an IStall
// only, and its label has to sit on the same object.
class PurseView final : public View<IStall> {
public:
    void Bind(const std::shared_ptr<IStall>& stall, ITypedBinder& binder, Bindings& container) override {
        // The bind goes into the container handed in, not into the view, so its life is tied to
        // that container.
        binder.BindTextToObservable(stall->coins(), GetComponent<Engine::Label>(), container);
    }
};

// Writes the templates that views are created from by name. Their outros differ on purpose of
// timing: Stall lingers for one second, while Cart shrinks to nothing in half a second, and tests
// that advance the clock depend on both numbers.
class Binder : public StallTest {
protected:
    Binder() {
        assets.Write("templates/Stall.yaml", "{ReflectiveView: {}, Label: {}, TextBind: name, DelayedDestruction: 1}");
        assets.Write("templates/Cart.yaml",
                     "{ReflectiveView: {}, Label: {}, TextBind: coins, ClipPlayer: {}, AnimationClipDestruction: "
                     "{clip: {scale: {0: 1, 0.5: 0}}}}");
        assets.Write("templates/SmallCart.yaml", "{ReflectiveView: {}}");
    }

    TemporaryAssets assets;
    // Declared after the assets, so it is destroyed before them and before everything in the base
    // fixture.
    Bindings bindings;
};

// The faulty bind stands between two good ones, so the text of Coins shows that binding goes on
// after a failure. In Typo only coinz is wrong; name exists, and the error must not mention it as
// missing.
constexpr auto Misspelt = R"(
name: Shop
ReflectiveView: {}
/Name: {Label: {}, TextBind: name}
/Typo: {Label: {}, TextBind: {formatString: "{name} {coinz}"}}
/Coins: {Label: {}, TextBind: coins}
)";

TEST_F(Binder, AMisspeltMemberIsReportedOnceAndTheRestIsBound) {
    Show(stall, Misspelt);
    EXPECT_EQ(app.TextOf("Name"), "Bakery");
    EXPECT_EQ(app.TextOf("Coins"), "50");
    EXPECT_THAT(app.TakeErrors(), ElementsAre(AllOf(HasSubstr("failed with 1 exceptions."), HasSubstr("Shop/Typo"),
                                                    HasSubstr("could not find property coinz"))));

    // A second bind of the object that failed is reported with an error of its own, and the
    // message about coinz does not come again.
    binder->Bind(stall, &app.Find("Shop"), bindings);
    EXPECT_THAT(app.TakeErrors(), ElementsAre(HasSubstr("ReflectViewModelType must be called")));
}

TEST_F(Binder, WithoutAListenerTheErrorIsThrownAndTheObjectDestroyed) {
    errorListener.Dispose();
    EXPECT_THROW(Show(stall, Misspelt), ViewBindingException);
    // The object is looked for only after frames have run, since the test asks that it goes away,
    // not that it is gone at the moment of the throw.
    app.Frames();
    EXPECT_FALSE(app.IsShown("Shop"));
}

// The console shows an error's type and message, so what it writes of a view that failed names each bind and why.
TEST_F(Binder, TheConsoleSaysWhichBindsOfAViewFailedAndWhy) {
    std::vector<std::string> written;
    Base::Disposable listening =
        Engine::Console::OnEntry([&](const Engine::ConsoleEntry& entry) { written.push_back(entry.message); });
    // Without the listener the failure arrives here as an exception, which can then be handed to
    // the console.
    errorListener.Dispose();
    try {
        Show(stall, R"(
name: Shop
ReflectiveView: {}
/Typo: {Label: {}, TextBind: {formatString: "{name} {coinz}"}}
/Till: {Label: {}, TextBind: till}
/Motto: {Label: {}, LocalizedTextBind: {id: ""}}
)");
        // Adds a failure without leaving the test, unlike FAIL, so the listener is still disposed
        // of below.
        ADD_FAILURE() << "the view was bound";
    } catch (const ViewBindingException&) {
        Engine::Console::LogException(std::current_exception());
    }
    listening.Dispose();
    // Three failed binds make one entry, not three. Each is named by its path from the root, its
    // component and its cause; for Motto the cause is a nested ArgumentException, which follows
    // the arrow.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_THAT(
        written[0],
        AllOf(HasSubstr("failed with 3 exceptions."),
              HasSubstr("/Shop/Typo: BindingException: Typo (TextBind) could not find property coinz"),
              HasSubstr("/Shop/Till: BindingException: Till (TextBind) could not find property till"),
              HasSubstr("/Shop/Motto: BindingException: Motto (LocalizedTextBind) failed ---> ArgumentException: ")));
}

TEST_F(Binder, ATemplateIsCheckedWithoutAnInstance) {
    // The faulty template is stored under the name Shop, so only the check that asks for Shop
    // finds coinz. Nothing is shown or bound in either check.
    assets.Write("templates/Shop.yaml", Misspelt);
    EXPECT_THAT(CheckTemplate(Base::TypeOf<StallViewModel>()), IsEmpty());
    EXPECT_THAT(CheckTemplate(Base::TypeOf<StallViewModel>(), "Shop"), ElementsAre(HasSubstr("coinz")));
}

TEST_F(Binder, ACodedViewTakesOnlyItsKindOfViewModel) {
    Engine::SceneObject& object = app.Build("{name: Purse, Label: {}}", layer);
    // With no view component on the object, Bind throws even though the error listener is still
    // there.
    EXPECT_THROW(binder->Bind(stall, &object, bindings), BindingException);

    object.AddComponent<PurseView>();
    // An int is not an IStall. With a view present the mismatch is reported to the listener and
    // not thrown, and the object can still be bound properly afterwards.
    binder->Bind(7, &object, bindings);
    EXPECT_EQ(app.TakeErrors().size(), 1u);
    binder->Bind(stall, &object, bindings);
    EXPECT_EQ(app.TextOf("Purse"), "50");

    Engine::DestroyImmediate(&object);
    // The bind is still held by the container while its label is already destroyed. A change of
    // the purse must not reach the label, and disposing afterwards must cope with the missing
    // object too.
    stall->purse.Set(1);
    bindings.Dispose();
}

// A tap plays the press sound, then the release sound, and only then runs the action. Plain uses
// both defaults, pick and tap; Bell has its own press sound and still ends with the default tap.
TEST_F(Binder, AButtonSoundsItsOwnIdsOrTheDefaultsAndLetsGoOnlyOfItsOwnListener) {
    binder->settings().defaultButtonPressSoundId = "pick";
    binder->settings().defaultButtonReleaseSoundId = "tap";
    app.Build(
        "{rect: 900 900, /Plain: {rect: 200 100 at -300 0, Button: {}}, /Bell: {rect: 200 100 at 300 0, "
        "Button: {}}}",
        layer);
    auto& plain = app.Find<Engine::Button>("Plain");
    std::vector<std::string> heard;
    const auto action = [&](const std::string& name) {
        // Notes the last sound played at the moment of the call, which proves the order of sound
        // and action and not merely that both happened.
        return [&heard, this, name] { heard.push_back(name + " after " + sounds().back()); };
    };
    int otherClicks = 0;
    const Base::Disposable other = plain.onClick().Subscribe([&] { ++otherClicks; });
    binder->BindButtonToAction(action("plain"), &plain, bindings);
    binder->BindButtonToAction(action("bell"), &app.Find<Engine::Button>("Bell"), "bell", "", bindings);
    app.Tap("Plain");
    app.Tap("Bell");
    EXPECT_THAT(sounds(), ElementsAre("play pick", "play tap", "play bell", "play tap"));
    EXPECT_THAT(heard, ElementsAre("plain after play tap", "bell after play tap"));

    // Ends the binder's listeners but not the one subscribed directly above. Plain is tapped once
    // before and once after this, so otherClicks reaches 2 while the first action is heard a
    // single time.
    bindings.Dispose();
    binder->settings().defaultButtonPressSoundId.clear();
    binder->settings().defaultButtonReleaseSoundId.clear();
    Bindings silent;
    binder->BindButtonToAction([&] { heard.push_back("silent"); }, &plain, silent);
    app.Tap("Plain");
    EXPECT_EQ(sounds().size(), 4u) << "no id at all makes no sound";
    EXPECT_THAT(heard, ElementsAre("plain after play tap", "bell after play tap", "silent"));
    EXPECT_EQ(otherClicks, 2);
    silent.Dispose();
    other.Dispose();
}

// NowhereViewModel leads to the template name Nowhere, which the fixture does not write. The
// message must name it, so that the lacking asset can be found from the error alone.
TEST_F(Binder, AMissingTemplateIsNamed) {
    DESCRIBE_CLASS("Testing", NowhereViewModel);
    try {
        binder->Create(std::make_shared<NowhereViewModel>());
        FAIL();
    } catch (const Base::InvalidOperationException& error) {
        EXPECT_EQ(error.message(), "Couldn't load template Nowhere from resources");
    }
}

// The name is cut where ViewModel begins, giving Stall for StallViewModel. For ViewModelOfNowhere
// the cut would leave nothing, so the whole type name stands.
TEST_F(Binder, ATemplateIsNamedByWhatComesBeforeViewModelUnlessThatIsNothing) {
    DESCRIBE_CLASS("Testing", ViewModelOfNowhere);
    EXPECT_EQ(ITypedBinder::TemplateNameFromType(Base::TypeOf<ViewModelOfNowhere>()), "ViewModelOfNowhere");
    EXPECT_EQ(ITypedBinder::TemplateNameFromType(Base::TypeOf<StallViewModel>()), "Stall");
}

TEST_F(Binder, AStreamOfViewModelsSwapsTemplatesAndEachOutroPlaysUnbound) {
    Show(stall, "{ReflectiveView: {}, SubviewBind: child}");
    const auto cart = std::make_shared<CartViewModel>();
    stall->child.Set(cart);
    // A handle turns false once its object is destroyed, so it can be asked later where a plain
    // reference would dangle.
    const Handle cartView = &app.Find("Cart");

    stall->child.Set(std::make_shared<StallViewModel>("Fish"));
    // The cart has been replaced but its view is still playing the outro. Its label has to keep
    // 50, as it no longer follows the purse.
    cart->purse.Set(1);
    // Half of the 0.5 second clip, in which the scale runs from 1 to 0, hence about 0.5 below.
    app.Advance(250ms);
    EXPECT_EQ(app.TextOf("Cart"), "50");
    EXPECT_NEAR(cartView->transform().localScale().x, .5f, .05f);
    EXPECT_EQ(app.TextOf("Stall"), "Fish");

    stall->child.Set(nullptr);
    // The cart's clip has ended by now, but the stall's one second delay has run for 0.9 only. The
    // next 200 ms bring it to 1.1, past its end.
    app.Advance(900ms);
    EXPECT_FALSE(cartView);
    EXPECT_TRUE(app.IsShown("Stall"));
    app.Advance(200ms);
    EXPECT_FALSE(app.IsShown("Stall"));
}

// Both places bind the same child. Open is active and gets its view at once; Closed stays empty
// until it is activated, then takes the current view model and follows later ones.
TEST_F(Binder, AChildMadeWhenShownWaitsForItsObjectToBeActiveAndThenFollows) {
    Show(stall, R"(
ReflectiveView: {}
/Open: {SubviewBind: {propertyName: child, whenShown: true}}
/Closed: {active: false, SubviewBind: {propertyName: child, whenShown: true}}
)");
    stall->child.Set(std::make_shared<CartViewModel>("Fish"));
    Engine::SceneObject& closed = Base::Deref(app.Find("Open").transform().parent()->Find("Closed")).sceneObject();
    EXPECT_EQ(app.TextOf("Open/Cart"), "50");
    EXPECT_EQ(closed.transform().childCount(), 0);

    closed.SetActive(true);
    EXPECT_EQ(app.TextOf("Closed/Cart"), "50");
    // Hiding and showing the object again must not create a second child.
    closed.SetActive(false);
    closed.SetActive(true);
    EXPECT_EQ(closed.transform().childCount(), 1);
    stall->child.Set(std::make_shared<StallViewModel>("Spice"));
    EXPECT_EQ(app.TextOf("Closed/Stall"), "Spice");
    EXPECT_THAT(app.TakeErrors(), IsEmpty());
}

// The object carries two destructions, a fade of 0.5 seconds and a delay of 3, and the view is
// disposed of twice. It is half shrunk at 250 ms and gone at 550 ms, so neither the delay nor the
// two second idle clip decided the end.
TEST_F(Binder, ANamedClipPlaysTheOutroAndOnlyTheFirstDestructionActs) {
    Engine::SceneObject& object = app.Build(R"(
name: Dialog
ReflectiveView: {}
ClipPlayer: {clips: {idle: {length: 2}, fade: {scale: {0: 1, 0.5: 0}}}}
AnimationDestruction: fade
DelayedDestruction: 3
)",
                                            layer);
    const Handle handle = &object;
    const auto view = binder->CreateFromExisting(stall, &object);
    view->Dispose();
    view->Dispose();
    app.Advance(250ms);
    ASSERT_TRUE(handle);
    EXPECT_NEAR(handle->transform().localScale().x, .5f, .05f);
    app.Advance(300ms);
    EXPECT_FALSE(handle);
}

// The copy of the prototype is made for the first view model and then kept: null hides it, and the
// next view model is bound to the same copy. After two rounds Slot therefore has one child. The
// template comes from the prototype and not from the type, so a cart is shown by Stall.
TEST_F(Binder, APrototypeIsCopiedOnceAndAPartInPlaceIsOnlyHidden) {
    const auto view = Show(stall, R"(
ReflectiveView: {}
SubviewBind: [{propertyName: child, prototype: $Stall, subviewParent: Slot}, {propertyName: child, inPlaceSubview: Part}]
/Slot: {}
/Part: {ReflectiveView: {}, Label: {}, TextBind: name}
)");
    const Engine::RectTransform& slot = app.Find("Slot").transform();
    EXPECT_FALSE(app.IsShown("Part"));
    EXPECT_EQ(slot.childCount(), 0);

    for (const char* name : {"Fish", "Spice"}) {
        stall->child.Set(std::make_shared<CartViewModel>(name));
        EXPECT_EQ(app.TextOf("Part"), name);
        EXPECT_EQ(app.TextOf("Slot/Stall"), name);
        stall->child.Set(nullptr);
        EXPECT_FALSE(app.IsShown("Part") || app.IsShown("Slot/Stall"));
    }
    EXPECT_EQ(slot.childCount(), 1);

    // Ending the binds removes the copy, which the bind itself had made.
    view->binds().Dispose();
    app.Frames();
    EXPECT_EQ(slot.childCount(), 0);
}

TEST_F(Binder, ACanvasOrAGroupInPlaceShowsEachViewModelAndForgetsTheOneBefore) {
    const auto view = Show(stall, R"(
ReflectiveView: {}
SubviewBind: [{propertyName: child, inPlaceCanvas: Board}, {propertyName: child, inPlaceCanvasGroup: Sign}]
/Board: {Canvas: {}, ReflectiveView: {}, Label: {}, TextBind: coins}
/Sign: {CanvasGroup: {blocksRaycasts: false}, ReflectiveView: {}, Label: {}, TextBind: coins}
)");
    const auto& board = app.Find<Engine::Canvas>("Board");
    const auto& sign = app.Find<Engine::CanvasGroup>("Sign");
    // Gathers all that showing or hiding may change, so that each step below compares the whole
    // look at once. The fourth value, blocksRaycasts, stays as the scene set it, whether the part
    // is shown or not.
    const auto looks = [&] {
        return std::tuple(board.enabled(), sign.alpha(), sign.interactable(), sign.blocksRaycasts(),
                          app.TextOf("Board"), app.TextOf("Sign"));
    };
    EXPECT_EQ(looks(), std::tuple(false, 0.f, false, false, "", ""));

    const auto fish = std::make_shared<CartViewModel>("Fish");
    const auto spice = std::make_shared<CartViewModel>("Spice");
    stall->child.Set(fish);
    EXPECT_EQ(looks(), std::tuple(true, 1.f, true, false, "50", "50"));
    stall->child.Set(spice);
    // Fish has been replaced, so its 1 must not appear; spice is the current one and its 2 must.
    // After null, spice is let go in the same way and its 3 does not arrive.
    fish->purse.Set(1);
    spice->purse.Set(2);
    EXPECT_EQ(looks(), std::tuple(true, 1.f, true, false, "2", "2"));
    stall->child.Set(nullptr);
    spice->purse.Set(3);
    EXPECT_EQ(looks(), std::tuple(false, 0.f, false, false, "2", "2"));

    // Fish comes back with the 1 set while it was unbound. The 4 set after the binds ended is
    // ignored, and the parts stay shown.
    stall->child.Set(fish);
    view->binds().Dispose();
    fish->purse.Set(4);
    EXPECT_EQ(looks(), std::tuple(true, 1.f, true, false, "1", "1")) << "unbinding leaves the last look";
}

// Here the view model is passed directly and not through an observable. Showing sets interactable
// to true although the scene says false, and hiding sets it to false; blocksRaycasts is true
// throughout.
TEST_F(Binder, APartGivenOnceIsShownOrHiddenOnce) {
    Engine::SceneObject& root = app.Build(R"(
/Board: {Canvas: {}, ReflectiveView: {}, Label: {}, TextBind: name}
/Sign: {CanvasGroup: {interactable: false}, ReflectiveView: {}, Label: {}, TextBind: name}
)",
                                          layer);
    auto* board = root.GetComponentInChildren<Engine::Canvas>();
    auto* sign = root.GetComponentInChildren<Engine::CanvasGroup>();
    const auto fish = std::make_shared<CartViewModel>("Fish");
    binder->BindSubviewCanvasToProperty(fish, board, bindings);
    binder->BindSubviewCanvasGroupToProperty(fish, sign, bindings);
    EXPECT_EQ(std::tuple(board->enabled(), sign->alpha(), sign->interactable(), sign->blocksRaycasts()),
              std::tuple(true, 1.f, true, true));
    EXPECT_EQ(app.TextOf("Sign"), "Fish");

    binder->BindSubviewCanvasToProperty(nullptr, board, bindings);
    binder->BindSubviewCanvasGroupToProperty(nullptr, sign, bindings);
    EXPECT_EQ(std::tuple(board->enabled(), sign->alpha(), sign->interactable(), sign->blocksRaycasts()),
              std::tuple(false, 0.f, false, true));

    // Returns a text even if nothing is thrown, so the matcher reports that case. Exceptions of
    // another type pass through and fail the test.
    const auto messageOf = [](const std::function<void()>& bind) {
        try {
            bind();
        } catch (const Base::ArgumentNullException& error) {
            return error.message();
        }
        return std::string("nothing thrown");
    };
    EXPECT_THAT(messageOf([&] { binder->BindSubviewCanvasToProperty(fish, nullptr, bindings); }),
                HasSubstr("subviewCanvas must not be null when binding subview to view model of type Testing."));
    EXPECT_THAT(
        messageOf([&] { binder->BindSubviewCanvasGroupToObservable(stall->child, nullptr, bindings); }),
        HasSubstr("subviewCanvasGroup must not be null when binding subview to observable view model source of type"));
}

TEST_F(Binder, AFormatPicksAVariantOfTheTemplate) {
    // Set before the view is shown, so the bind finds a value already there. The name in the
    // format becomes Cart, which gives SmallCart.
    stall->child.Set(std::make_shared<CartViewModel>());
    Show(
        stall,
        R"({ReflectiveView: {}, ContextFabricatedSubviewBind: {propertyName: child, templateNameFormat: "Small{name}"}})");
    EXPECT_TRUE(app.IsShown("SmallCart"));
}

TEST_F(Binder, FormatLabelsWaitForTheirFirstArgument) {
    auto* label = app.Build("Label: {text: old}", layer).GetComponent<Engine::Label>();
    binder->BindLocalizedTextStaticFormat(label, "OFFER", "", "", bindings);
    // Neither bind writes to the label until an argument arrives. After a is given as 1, the
    // absent b counts as empty, hence "1/"; a name that the format lacks is refused.
    const auto format = binder->BindTextFormat(label, FormatString("{a}/{b}"));
    EXPECT_EQ(label->text(), "old");
    format->WithArg("a", 1);
    EXPECT_EQ(label->text(), "1/");
    EXPECT_THROW(format->WithArg("c", 1), Base::Exception);
    // A font id needs a font provider in the settings, and this test sets none.
    EXPECT_THROW(binder->BindLocalizedTextStatic(label, "CAKE", "", "serif", bindings),
                 TypedBinderConfigurationException);
}

// The provider is asked once on binding and once for each switch while bound. After disposal a
// switch asks nothing and leaves the German font in place.
TEST_F(Binder, AFontIdAsksTheProviderForTheFontOfEachLanguage) {
    std::vector<std::string> asked;
    const auto rounded = Engine::Font::Load("fonts/Quicksand-Medium");
    binder->settings().fontProvider = [&](const std::string& fontId, const Vyx::Localization::Locale& locale) {
        asked.push_back(fontId + " " + locale.language());
        return locale.language() == "de" ? rounded : Engine::Font::Default();
    };
    auto* label = app.Build("Label: {}", layer).GetComponent<Engine::Label>();
    binder->BindLocalizedTextStatic(label, "CAKE", "", "serif", bindings);
    EXPECT_EQ(label->text(), "cake");
    Speak("de");
    EXPECT_EQ(label->text(), "Kuchen");
    EXPECT_EQ(label->font(), rounded);
    bindings.Dispose();
    Speak("en");
    EXPECT_EQ(label->font(), rounded);
    EXPECT_THAT(asked, ElementsAre("serif en", "serif de"));
}

// The binder is given another localization and font provider after the labels were bound; then the first localization
// announces its strings again.
TEST_F(Binder, PlainLocalizedLabelsKeepTheServicesTheyWereBoundWithWhileTheOthersUseTheBinders) {
    using Vyx::Localization::Locale;
    std::vector<std::string> asked;
    const auto provider = [&](std::string name) {
        return [&asked, name](const std::string& fontId, const Locale&) {
            asked.push_back(name + " " + fontId);
            return Engine::Font::Default();
        };
    };
    binder->settings().fontProvider = provider("first");
    const auto labelOf = [&] { return app.Build("Label: {}", layer).GetComponent<Engine::Label>(); };
    auto *plain = labelOf(), *rich = labelOf(), *format = labelOf();
    binder->BindLocalizedTextStatic(plain, "CAKE", "", "serif", bindings);
    binder->BindLocalizedRichTextStatic(rich, "BREAD", "", bindings);
    binder->BindLocalizedTextStaticFormat(format, "OFFER", "", "serif", bindings)
        ->WithArg("coins", 3)
        .WithArg("ware", "bun");

    binder->settings().fontProvider = provider("second");
    // Uses the same strings but starts in German, while the first localization speaks English. The
    // language of each label thus tells which of the two it read.
    binder->settings().localization =
        std::make_shared<Vyx::Localization::Localization>(Locale("de", "", ""), localization->source());
    // Drops the requests made while binding, so only those caused by the next announcement are
    // compared. The rich label was given no font id and adds none.
    asked.clear();
    Speak("en");
    EXPECT_EQ(plain->text(), "cake");
    EXPECT_EQ(rich->text(), "Brot");
    EXPECT_EQ(format->text(), "3 Taler je bun");
    EXPECT_THAT(asked, ElementsAre("first serif", "second serif"));
}

// A language switch that rebuilds a screen: a subscriber that comes before the screen's labels destroys it, so their
// bindings end during the notification that is already on its way to them. They may still be called in it, but must
// touch nothing of the destroyed screen, and the labels of other screens follow the switch.
TEST_F(Binder, LabelsOfAScreenDestroyedDuringALanguageSwitchTouchNothingOfIt) {
    // One label for each way of getting localized text: a fixed id, a rich text id, a property of
    // the view model, and a format with arguments from properties.
    constexpr auto screen = R"(
name: Shop
ReflectiveView: {}
/Plain: {Label: {}, LocalizedTextBind: {id: CAKE}}
/Rich: {RichLabel: {}, LocalizedRichTextBind: {id: BREAD}}
/Ware: {Label: {}, LocalizedTextBind: ware}
/Offer: {RichLabel: {}, LocalizedRichTextBind: {id: OFFER, argsPropertyNames: [ware, coins]}}
)";
    int rebuilds = 0;
    const Base::Disposable rebuilding = localization->OnStringsChanged([&] {
        Engine::DestroyImmediate(&app.Find("Shop"));
        ++rebuilds;
    });
    Show(stall, screen);
    // Bound outside the screen and after its labels, so it proves that the notification goes on
    // past the destroyed ones.
    auto* kept = app.Build("Label: {}", layer).GetComponent<Engine::Label>();
    binder->BindLocalizedTextStatic(kept, "CAKE", "", "", bindings);

    Speak("de");
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(app.IsShown("Shop"));
    EXPECT_EQ(kept->text(), "Kuchen");
    EXPECT_THAT(app.TakeErrors(), IsEmpty());
}

TEST_F(Binder, SetActiveAllChildSwitchesTheObjectAndAllBelowIt) {
    using Engine::SceneObject;
    SceneObject& top = SceneObject::Create("top");
    SceneObject& child = SceneObject::Create("child", &top.transform());
    SceneObject& grandchild = SceneObject::Create("grandchild", &child.transform());
    // Both are switched off on their own first, as activating only the parent would leave these
    // flags false.
    child.SetActive(false);
    grandchild.SetActive(false);

    SceneObjectExtension::SetActiveAllChild(&top, true);
    EXPECT_TRUE(top.activeSelf() && child.activeSelf() && grandchild.activeSelf());
    EXPECT_TRUE(grandchild.activeInHierarchy());
    SceneObjectExtension::SetActiveAllChild(&child, false);
    EXPECT_TRUE(top.activeSelf());
    EXPECT_FALSE(child.activeSelf() || grandchild.activeSelf());
    // Null is accepted and does nothing.
    SceneObjectExtension::SetActiveAllChild(nullptr, true);
}

// The path starts with a slash and the root's name. The search for a canvas goes on to the topmost
// one, even from an object that has its own, and gives null where there is none.
TEST_F(Binder, SceneObjectHelpersNameFromTheRootFindTheOuterCanvasAndSkipWhatIsGone) {
    using Engine::SceneObject;
    SceneObject& screen = SceneObject::Create("Canvas");
    auto& outer = screen.AddComponent<Engine::Canvas>();
    SceneObject& dialog = SceneObject::Create("Dialog", &screen.transform());
    dialog.AddComponent<Engine::Canvas>();
    SceneObject& ok = SceneObject::Create("Ok", &dialog.transform());
    EXPECT_EQ(SceneObjectExtension::GetFullName(ok), "/Canvas/Dialog/Ok");
    EXPECT_EQ(SceneObjectExtension::GetFullName(ok.transform()), "/Canvas/Dialog/Ok");
    EXPECT_EQ(SceneObjectExtension::GetFullName(screen), "/Canvas");
    EXPECT_EQ(SceneObjectExtension::FindRootCanvas(ok.transform()), &outer) << "the nested canvas is passed by";
    EXPECT_EQ(SceneObjectExtension::FindRootCanvas(dialog.transform()), &outer);
    EXPECT_EQ(SceneObjectExtension::FindRootCanvas(SceneObject::Create("Loose").transform()), nullptr);

    SceneObject& gone = SceneObject::Create("Gone");
    // The handles are taken before the destruction, so the list holds one that has died and one
    // that was null from the start. Both are skipped, and the order of the others is kept.
    const std::vector<Handle<SceneObject>> objects{&gone, nullptr, &dialog, &ok};
    Engine::DestroyImmediate(&gone);
    std::vector<std::string> visited;
    SceneObjectExtension::SafeForEach(objects, [&](SceneObject& each) { visited.push_back(each.name()); });
    EXPECT_THAT(visited, testing::ElementsAre("Dialog", "Ok"));
    EXPECT_EQ(SceneObjectExtension::TryFindFirstNotNull(objects), &dialog);
    EXPECT_EQ(SceneObjectExtension::TryFindFirstNotNull(std::vector<Handle<SceneObject>>{&gone, nullptr}), nullptr);
}

}  // namespace
}  // namespace Testing
