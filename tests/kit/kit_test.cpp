/*
 * Shows a page built from the kit's parts with a dialog over it, and taps both while the game's
 * time stands still. The YAML binds buttons to the view model's commands by name, and the test
 * counts what arrives through its subscriptions. Sounds are checked too, since they tell of taps
 * that the counters cannot see.
 */
#include "base/reflection/describe.h"
#include "base/rx/rx.h"
#include "support/views/view_fixture.h"

namespace {

struct KitViewModel {
    Rx::Command<> close;
    Rx::Subject<Rx::Unit> closed;
    Rx::Command<> claim;
};

constexpr auto Showcase = R"(
include: kit/Page
~Title: {RichLabel: {text: The kit}}
~Body:
  Column: {spacing: 28, alignment: UpperCenter}
  /Coins: {include: kit/Counter, amount: "12,480"}
  /Level: {include: kit/ProgressBar, value: 0.6, caption: 6/10}
  /Hint: {include: kit/Tooltip, /Line: {include: kit/Text, text: Two of a kind make something better.}}
  /List:
    include: kit/ScrollList
    rect: 100% 520
    ~Content:
      /Row:
        include: kit/Card
        rect: 960 240
        /Face: {include: kit/Portrait, rect: left 200 200 at 20 2, sprite: customers/granny}
        /Name: {include: kit/Heading, text: Gran Willa, rect: top 460 90 at 0 -24}
        /Job: {include: kit/Note, text: Knitter, rect: 460 60 at 0 -20}
        /Info: {include: kit/RoundButton, rect: right 120 120 at -30 0, icon: icons/info, action: claim, /New: {include: kit/Badge}}
  /Tabs:
    rect: 100% 220
    Row: {}
    /Home: {include: kit/Tab, icon: icons/home, caption: Home, selected: true, action: claim}
    /Map: {include: kit/Tab, icon: icons/map, caption: Map, action: claim}
)";

// No close button is listed here; the one that the test taps comes with the kit/Dialog include.
constexpr auto Dialog = R"(
include: kit/Dialog
~Frame: {rect: 880 820}
~Title: {RichLabel: {text: A gift}}
~Body:
  Column: {spacing: 24}
  /Well: {include: kit/Inset, rect: 700 320, /Rays: {include: kit/Rays, rect: 320 320}, /Prize: {include: kit/Icon, rect: 220 220, sprite: chests/golden}}
  /Hint: {include: kit/Text, text: Something for your trouble.}
  /Claim: {include: kit/Button, caption: Claim, action: claim}
)";

class Kit : public Testing::ViewTest {
protected:
    // The YAML refers to members by name, as in "action: claim", so they must be described before
    // a view is shown.
    Kit() { DESCRIBE_CLASS("Testing", KitViewModel).PROPERTIES(close, closed, claim); }

    std::shared_ptr<KitViewModel> model = std::make_shared<KitViewModel>();
};

TEST_F(Kit, ADialogCoversThePageAndClosesWhileTheGameIsPaused) {
    int claims = 0, closings = 0;
    const auto claiming = model->claim.Subscribe([&](Rx::Unit) { ++claims; });
    const auto closing = model->closed.Subscribe([&](Rx::Unit) { ++closings; });
    // With the time scale at zero, the dialog can finish closing only if that does not depend on
    // scaled time.
    Base::FrameLoop::Current().SetTimeScale(0);
    // The page gets a view model of its own, so a claim from its Home tab would not raise the
    // counter.
    Show(std::make_shared<KitViewModel>(), Showcase);
    app.Advance(Base::TimeSpan::FromSeconds(0.5));
    Show(model, Dialog);
    app.Advance(Base::TimeSpan::FromSeconds(0.5));

    app.Tap("Home");
    app.Tap("Claim");
    EXPECT_EQ(claims, 1);
    // One sound for two taps: the dialog kept the tap on Home from reaching the tab.
    EXPECT_THAT(sounds(), testing::ElementsAre("play tap"));
    app.Tap("Close");
    // Closing takes time: closed has not fired right after the tap, but has fired exactly once 0.3
    // s later.
    EXPECT_EQ(closings, 0);
    app.Advance(Base::TimeSpan::FromSeconds(0.3));
    EXPECT_EQ(closings, 1);
}

}  // namespace
