/*
 * Checks how YAML templates, assets and scenes become objects: references, includes, rectangle
 * notation, short forms of values, event calls, error messages and scene loading. The fixture
 * describes small components and an asset type whose fields the loader fills by name. A test
 * writes files into the temporary asset folder or spawns YAML directly, then follows handles and
 * paths through the result. Files must be written before something loads them, and references are
 * compared by address, since a copy with equal values would be a mistake.
 */
#include <gmock/gmock.h>

#include "base/errors.h"
#include "base/reflection/describe.h"
#include "engine/scene/collider.h"
#include "engine/scene/operation_call.h"
#include "support/stage/stage_fixture.h"

namespace Engine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

struct Style : Asset {
    Color tint;
    int weight = 1;
    Handle<SceneObject> badge;
};

// Not a component itself, so a handle to it has to be filled by looking for a component that
// implements it.
struct ILit {
    virtual ~ILit() = default;
};

struct Lamp : Component, ILit {
    std::string text = "default";
    float glow = 0;
    Color color;
    Curve curve;
    Gradient gradient;
    LayerMask mask;
    std::shared_ptr<Style> style;
};

// Puts a reference inside a structure inside a list, which cloning must redirect just like a plain
// field.
struct Wire {
    Handle<Lamp> lamp;
};

struct Panel : Component {
    // Records whether the reference was already filled at this moment; looking at it after
    // spawning could not tell.
    void OnCreated() override { sawLampOnCreation = lamp != nullptr; }

    Handle<Lamp> lamp;
    Handle<ILit> lit;
    Handle<SceneObject> object;
    Handle<Transform> anchor;
    std::vector<Handle<Lamp>> lamps;
    std::vector<Wire> wires;
    OperationCalls onChanged;
    bool sawLampOnCreation = false;
};

class Templates : public Testing::StageTest {
protected:
    Templates() {
        DESCRIBE_CLASS("Test", Style).FIELDS(tint, weight, badge);
        DESCRIBE_STRUCT("Test", Wire).FIELDS(lamp);
        DESCRIBE_CLASS("Test", Lamp).FIELDS(text, glow, color, curve, gradient, mask, style);
        // `sawLampOnCreation` is left out, so it is not open to YAML and only `OnCreated` sets it.
        DESCRIBE_CLASS("Test", Panel).FIELDS(lamp, lit, object, anchor, lamps, wires, onChanged);
    }

    // Returns the first Lamp at `path`, for comparing by address.
    static Lamp* LampAt(const SceneObject& root, std::string_view path) {
        return Base::Deref(root.transform().Find(path)).GetComponent<Lamp>();
    }
};

TEST_F(Templates, ReferencesPointIntoEachCloneBeforeItIsCreated) {
    assets.Write("templates/VFX/Spark.yaml", "Lamp:");
    // `Box` has no lit component of its own, so `lit` finds the one on its child. The dot means
    // the object itself, and `Lamp#2` counts from one, which gives the lamp with text "b".
    SceneObject& first = Spawn(R"(
Panel: {lamp: Box/Bulb, lit: Box, object: $VFX/Spark, anchor: ., wires: [{lamp: Bulb:Lamp#2}]}
/Box:
  /Bulb: {Lamp: [{text: a}, {text: b, enabled: false}]}
)");
    SceneObject& second = Instantiate(first);

    for (SceneObject* root : {&first, &second}) {
        const Panel& panel = *root->GetComponent<Panel>();
        EXPECT_TRUE(panel.sawLampOnCreation);
        EXPECT_EQ(panel.lamp, LampAt(*root, "Box/Bulb"));
        EXPECT_EQ(panel.lit, LampAt(*root, "Box/Bulb"));
        EXPECT_EQ(panel.anchor, &root->transform());
        // The template lies outside the cloned objects, so both panels refer to that same template
        // rather than to a copy.
        EXPECT_EQ(panel.object, Resources::LoadTemplate("VFX/Spark"));
        // A clone whose wire still pointed at the first object's lamp would fail here.
        EXPECT_TRUE(panel.wires[0].lamp->transform().IsChildOf(root->transform()));
        EXPECT_EQ(panel.wires[0].lamp->text, "b");
        EXPECT_FALSE(panel.wires[0].lamp->enabled());
    }
}

TEST_F(Templates, ANameMeansTheNearestObjectAndAllStopsAtNestedOwners) {
    SceneObject& root = Spawn(R"(
Panel: {lamps: all}
/Bulb: {Lamp: {text: outer}}
/Inner: {/Switch: {Panel: {lamp: Bulb, object: /}}, /Bulb: {Lamp: {text: inner}}}
/Nested: {Panel: {}, Lamp: {text: hidden}}
)");
    const Panel& inner = *root.transform().Find("Inner/Switch")->GetComponent<Panel>();
    // Two objects are called Bulb; the one beside the switch is nearer than the one under the
    // root.
    EXPECT_EQ(inner.lamp->text, "inner");
    EXPECT_EQ(inner.object, &root);
    // `all` goes down into Inner but not into Nested, because that object has a Panel of its own
    // and its lamp counts as belonging there.
    EXPECT_THAT(root.GetComponent<Panel>()->lamps, ElementsAre(LampAt(root, "Bulb"), LampAt(root, "Inner/Bulb")));
}

TEST_F(Templates, AnIncludeIsChangedWithoutTouchingTheOriginal) {
    assets.Write("templates/kit/buttons/Button.yaml", R"(
expose: {caption: Caption:Lamp.text, hasIcon: Icon:active}
rect: 200 80
Panel: {lamp: Caption}
BoxCollider:
/Face: {/Caption: {Lamp: {text: Button, glow: 1}}, /Icon: {}, /Shadow: {}}
)");
    // An include of an include: the inner one is found by its bare name although it lies in a
    // subfolder, and `~` changes an existing object at any depth instead of adding one.
    assets.Write("templates/kit/GreenButton.yaml", "{include: Button, ~Caption: {Lamp: {color: '#00ff00'}}}");
    SceneObject& root = Spawn(R"(
layer: UI
/Ok:
  include: GreenButton
  caption: OK
  hasIcon: false
  remove: [BoxCollider, /Shadow]
  ~Face: {Lamp: {}, /Badge: {index: 0}}
/Plain: {include: buttons/Button}
)");
    const RectTransform& ok = *root.transform().Find("Ok");
    const Lamp& caption = *ok.GetComponent<Panel>()->lamp;
    // `~Face` has gained a Lamp as well, yet the panel's reference still means the caption's.
    EXPECT_EQ(&caption, LampAt(root, "Ok/Face/Caption"));
    // One lamp, three sources: the text comes from `Ok`, the glow from Button and the colour from
    // GreenButton.
    EXPECT_EQ(std::tuple(caption.text, caption.glow, caption.color), std::tuple("OK", 1.f, Color::green));
    EXPECT_EQ(caption.sceneObject().layer(), NameToLayer("UI"));
    EXPECT_EQ(ok.rect().size(), (Vector2{200, 80}));
    EXPECT_FALSE(ok.Find("Face/Icon")->sceneObject().activeSelf());
    EXPECT_FALSE(ok.GetComponent<BoxCollider>() || ok.Find("Face/Shadow"));
    // The index puts Badge in front of the caption that was there before.
    EXPECT_EQ(ok.Find("Face")->GetChild(0).name(), "Badge");
    EXPECT_EQ(LampAt(root, "Plain/Face/Caption")->text, "Button");
}

TEST_F(Templates, RectanglesLandWhereTheirNotationSays) {
    // Expected values are x, y, width and height from the lower left corner of a 1000 by 500
    // parent, y pointing up. "top-right 200 100 at -10 -20" has its right edge at 990 and its top
    // at 480, hence x = 790 and y = 380. Four numbers after `fill` are left, top, right and bottom
    // margins: 1000 - 1 - 3 = 996 wide, 500 - 2 - 4 = 494 high.
    const std::pair<std::string, Rect> cases[] = {
        {"fill", {0, 0, 1000, 500}},
        {"fill 10 20", {10, 20, 980, 460}},
        {"fill 1 2 3 4 pivot 0 1", {1, 4, 996, 494}},
        {"200 100", {400, 200, 200, 100}},
        {"top-right 200 100 at -10 -20", {790, 380, 200, 100}},
        {"bottom 100%-40 120", {20, 0, 960, 120}},
        {"left 50% 100% at 25%+5 0", {255, 0, 500, 500}},
        {"top-left 100 100 pivot 0.5 0.5", {-50, 450, 100, 100}},
        {"{anchorMin: [0.5, 0], sizeDelta: [-100, 0]}", {550, 0, 400, 500}},
    };
    for (const auto& [notation, expected] : cases) {
        SceneObject& root = Spawn("{rect: bottom-left 1000 500, /Child: {rect: " + notation + "}}");
        const auto corners = root.transform().GetChild(0).WorldCorners();
        // Corner 0 is the lower left one and corner 2 the upper right one.
        EXPECT_EQ(Rect::FromMinMax(corners[0].xy(), corners[2].xy()), expected) << notation;
    }
}

TEST_F(Templates, ValuesHaveShortForms) {
    assets.Write("palette.yaml", "gold: ffcc00");
    SceneObject& root = Spawn(R"(
scale: [2, 3]
rotation: 90
position: [1, 2, 3]
Lamp: {color: gold/0.5, curve: {0: 1, 1: 3, 2: 7 In}, gradient: {0: "#f00", 1: 00f0}, mask: [UI, 9]}
)");
    const Lamp& lamp = *root.GetComponent<Lamp>();
    // A scale of two numbers leaves z at 1.
    EXPECT_EQ(root.transform().localScale(), Vector3(2, 3, 1));
    EXPECT_EQ(root.transform().localEulerAngles(), Vector3(0, 0, 90));
    EXPECT_EQ(root.transform().position(), Vector3(1, 2, 3));
    // The part after the slash is the alpha: 0.5 * 255 rounds to 128, hexadecimal 80.
    EXPECT_EQ(lamp.color.ToHtml(), "FFCC0080");
    EXPECT_EQ(lamp.curve.Evaluate(.5f), 2);
    // `In` is quadratic: 3 + 4 * 0.25 = 4 halfway from 3 to 7.
    EXPECT_EQ(lamp.curve.Evaluate(1.5f), 4);
    // Four digits include alpha, so `00f0` is a blue of alpha 0, and halfway the alpha is 0.5 too.
    EXPECT_EQ(lamp.gradient.Evaluate(.5f), (Color{.5f, 0, .5f, .5f}));
    EXPECT_EQ(lamp.mask.bits, 1u << 5 | 1u << 9);
}

TEST_F(Templates, AssetsAreSharedWrittenInPlaceOrDerived) {
    assets.Write("templates/Badge.yaml", "");
    assets.Write("Conf/Styles.yaml", "{Bold: {tint: red, weight: 7, badge: $Badge}}");
    const auto lamps = Spawn(R"(
Lamp:
  - style: Conf/Styles#Bold
  - style: {weight: 2}
  - style: {include: Conf/Styles#Bold, weight: 9}
)")
                           .GetComponents<Lamp>();
    // The same object, not an equal one: a style referred to by name is shared.
    EXPECT_EQ(lamps[0]->style, Resources::Load<Style>("Conf/Styles#Bold"));
    EXPECT_EQ(lamps[0]->style->name(), "Bold");
    EXPECT_EQ(lamps[0]->style->weight, 7);
    EXPECT_EQ(lamps[0]->style->badge->name(), "Badge");
    EXPECT_EQ(lamps[1]->style->weight, 2);
    // The tint comes from Bold and the weight is replaced in the derived style alone; the shared
    // one keeps its 7.
    EXPECT_EQ(std::pair(lamps[2]->style->tint, lamps[2]->style->weight), std::pair(Color::red, 9));
    EXPECT_EQ(Resources::Load<Style>("Conf/Styles#Thin"), nullptr);
}

TEST_F(Templates, EventsCallOperationsByName) {
    SceneObject& root = Spawn(R"(
Panel: {onChanged: [[Bulb, glow], [Bulb:Lamp, text], [Bulb, SetActive, "false"]]}
/Bulb: {Lamp: {}}
)");
    // The argument 3 is converted to the type of its target, a number for `glow` and "3" for
    // `text`. `SetActive` has its own argument written in the YAML, which takes the place of the
    // 3.
    Invoke(root.GetComponent<Panel>()->onChanged, 3);
    const Lamp& lamp = *LampAt(root, "Bulb");
    EXPECT_EQ(std::tuple(lamp.glow, lamp.text, lamp.sceneObject().activeSelf()), std::tuple(3.f, "3", false));
}

TEST_F(Templates, MistakesNameFileLineAndField) {
    assets.Write("templates/a/Twin.yaml", "");
    assets.Write("templates/b/Twin.yaml", "");
    assets.Write("Loop.yaml", "include: Loop");
    // The reported line is 2 because a comment line is put in front of the YAML below. `Twin`
    // exists in two folders, so its bare name is ambiguous and the message lists both paths.
    const std::pair<std::string, std::string> cases[] = {
        {"Lamp: {glow: bright}", "Bad.yaml:2: Bad:Lamp.glow: "},
        {"Lamp: {glov: 1}", "Bad.yaml:2: Bad:Lamp: Lamp has no field 'glov'"},
        {"Lamb: {}", "Bad.yaml:2: Bad: there is no component 'Lamb'"},
        {"Lamp: {style: Nowhere}", "Bad.yaml:2: Bad:Lamp.style: there is no Style 'Nowhere'"},
        {"Lamp: {style: Loop}", "'Loop' refers to itself"},
        {"Lamp: {style: ../secret}", "leaves the asset root"},
        {"Lamp:\n  color: #fff", "an unquoted '#'"},
        {"Panel: {lamp: Ghost}", "Bad.yaml:2: Bad:Panel.lamp: there is no object 'Ghost'"},
        {"Panel: {lamp: .}", "'Bad' has no Lamp"},
        {"/A: {rect: top 10}", "Bad.yaml:2: Bad.A: a number is missing"},
        {"~A: {}", "there is no object 'A'"},
        {"/A: {include: Bad}", "'Bad' includes itself"},
        {"/A: {include: Twin}", "may be templates/a/Twin or templates/b/Twin"},
        {"colour: red", "an object has no 'colour'"},
    };
    for (const auto& [yaml, message] : cases) {
        assets.Write("templates/Bad.yaml", "# A broken template.\n" + yaml);
        EXPECT_THAT([] { Resources::LoadTemplate("Bad"); },
                    ThrowsMessage<Base::InvalidDataException>(HasSubstr(message)));
    }
    // A missing template is no mistake and gives null, while a path outside the asset folder
    // throws.
    EXPECT_EQ(Resources::LoadTemplate("Absent"), nullptr);
    EXPECT_THROW(Resources::LoadText("/etc/passwd"), Base::ArgumentException);
}

TEST_F(Templates, ScenesLoadBesideEachOtherAndTakeTheirObjectsWithThem) {
    assets.Write("scenes/Shop.yaml", "{/Till: {Panel: {lamp: Sign}}, /Sign: {Lamp: {}}}");
    const Handle<SceneObject> outsider = &SceneObject::Create("Outsider");
    const std::shared_ptr<Scene> shop = LoadScene("Shop");
    const Handle<Panel> panel = shop->FindComponents<Panel>().at(0);
    // Root objects keep the order of the file, so the sign is the second one.
    EXPECT_EQ(&panel->lamp->sceneObject(), shop->rootObjects().at(1));

    // New objects go into the active scene, so the guest and the keeper now belong to the shop.
    // Only the keeper is taken out again, by being made persistent, and survives the unloading.
    stage.SetActiveScene(*shop);
    const Handle<SceneObject> guest = &SceneObject::Create("Guest");
    const Handle<SceneObject> keeper = &SceneObject::Create("Keeper");
    stage.MakePersistent(*keeper);
    stage.UnloadScene(*shop);
    EXPECT_FALSE(panel || guest);
    EXPECT_TRUE(outsider);

    // Loading in this mode removes what the other scenes hold, the outsider included, but not
    // persistent objects.
    LoadScene("Shop", SceneLoadMode::Single);
    EXPECT_FALSE(outsider);
    EXPECT_TRUE(keeper);
    EXPECT_THROW(LoadScene("Moon"), Base::FileNotFoundException);
}

}  // namespace
}  // namespace Engine
