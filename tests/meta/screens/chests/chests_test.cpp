/*
 * Runs the chest screens in the app driver, with simulated time and taps on named controls, and
 * reads back the labels and the scene. Chest models stand in a shared studio, the object
 * WembCollection, where a model holds one place until it is disposed; counting the studio's
 * children shows what is left. The two dialogs are opened through resolved delegates, and the task
 * of the rewards dialog completes once the player has collected.
 */
#include <regex>

#include "content/records/records.h"
#include "meta/screens/chests/chest_info.h"
#include "meta/screens/chests/chest_rewards.h"
#include "meta/screens/chests/model_renderer.h"
#include "meta/screens/chests/registration.h"
#include "support/driver/shipped_text.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Testing::ShippedText;
using namespace std::chrono_literals;

class Chests : public Testing::ScreensTest {
protected:
    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        RegisterChestScreens(configuration);
        // Counts the requests instead of asking the player, so a test can see how often the
        // rewards dialog raises one.
        Vyx::DI::RegisterDelegate<Qaz::Meta::EnsurePushNotificationsAllowed>(configuration,
                                                                             [this](const auto&) { ++pushRequests; });
    }

    ChestModelPtr CreateModel() { return Resolve<IModelUICollection>()->CreateChestUIModel(wooden(), ""); }
    const ChestRef& wooden() const { return Get<ChestRef>("wooden_chest"); }

    // Records the gifts without putting them into the inventory. A test that compares balances
    // with the report has to open the game with the same amounts.
    InventoryGiveReport Report(std::initializer_list<std::pair<const char*, int64_t>> gifts) const {
        InventoryGiveReporter reporter;
        for (const auto& [id, count] : gifts) {
            reporter.Push(Get<EntityRef>(id), count);
            reporter.WillGive(Get<EntityRef>(id), count);
            reporter.Pop();
        }
        return reporter.GetReport();
    }

    // Removes rich text tags. The pattern takes the shortest match, so the text between an opening
    // and a closing tag stays; a greedy one would remove it too.
    std::string Plain(const char* label) { return std::regex_replace(app.TextOf(label), std::regex("<.*?>"), ""); }

    int pushRequests = 0;
};

TEST_F(Chests, ModelsTakeTheLowestFreeSlotAndTheLightIsOnWhileThereAreAny) {
    Open();
    std::vector models{CreateModel(), CreateModel(), CreateModel()};
    const Engine::Transform& studio = app.Find("WembCollection").transform();
    const Engine::SceneObject& light = studio.Find("Sun")->sceneObject();
    EXPECT_TRUE(light.activeSelf());

    models[1]->Dispose();
    models[1] = CreateModel();
    Settle();
    std::vector<float> places;
    for (int i = 1; i < studio.childCount(); ++i) places.push_back(studio.GetChild(i).position().x);
    // Places lie 200 apart. The new model takes the freed 200 rather than the next place at 600,
    // but it stands last among the children, hence 0, 400, 200.
    EXPECT_EQ(places, (std::vector<float>{0, 400, 200}));

    for (const ChestModelPtr& model : models) model->Dispose();
    EXPECT_FALSE(light.activeSelf());
}

TEST_F(Chests, ARendererPosesItsPartsAndGivesBackWhatWasTuned) {
    Open();
    const auto settings = std::make_shared<ModelRendererProperties>();
    // Zero means no choice was made: the renderer puts in 60 and writes it back to these settings.
    settings->fovCamera = 0;
    settings->subModel = &app.Build("{name: Bow, /Ribbon: {}}");
    settings->positionSubModel = {1, 2, 3};
    Engine::SceneObject& box = app.Build("{name: Box}");
    Engine::Transform& studio = app.Build("{name: Studio}").transform();
    const auto renderer = std::make_shared<ModelRenderer>(settings, box, studio, ModelLights{}, 2);
    // A screen 960 high.
    EXPECT_EQ(renderer->GetTexture()->width(), 480);
    EXPECT_EQ(settings->fovCamera, 60);
    const Engine::Transform& stage = studio.GetChild(0);
    EXPECT_EQ(stage.position().x, 400);

    renderer->SpawnSubModel();
    const Engine::Transform& bow = stage.GetChild(stage.childCount() - 1);
    EXPECT_EQ(bow.localPosition(), (Engine::Vector3{1, 2, 3}));
    const int layer = Engine::NameToLayer("ModelRenderer");
    // The layer is passed down to the ribbon inside the bow, not just set on the top objects.
    EXPECT_TRUE(box.layer() == layer && bow.sceneObject().layer() == layer &&
                bow.GetChild(0).sceneObject().layer() == layer);

    box.transform().SetLocalPosition({0, 1, 0});
    // Copies the poses from the scene into the settings, the opposite direction to spawning, so a
    // pose found by moving the object is kept.
    renderer->UpdateValues();
    EXPECT_EQ(settings->positionModel, (Engine::Vector3{0, 1, 0}));
    EXPECT_EQ(settings->positionSubModel, (Engine::Vector3{1, 2, 3}));
    renderer->Dispose();
}

TEST_F(Chests, TheInfoDialogShowsTheModelAndThrottlesItsButtons) {
    Open();
    int collects = 0;
    // Has sent nothing yet, so the collect button starts out disabled and the first tap is lost.
    const Rx::Subject<bool> canCollect;
    const auto configure = [&](IChestInfoDialogViewModel& dialog) {
        dialog.AddCollectButton([&] { ++collects; }, canCollect);
        dialog.AddCvaButton([] {}, Rx::Return(true));
        dialog.AddPurchaseVipButton([] {}, Rx::Return(true));
        dialog.AddCloseButton([&dialog] { dialog.Close(); }, Rx::Return(true));
    };
    Resolve<ShowChestInfoDialog>()(Get<ChestRef>("golden_chest"), configure, {});
    Settle();
    Shot("chest_buttons");
    app.Tap("ChestInfoDialogButtonCollect");
    EXPECT_EQ(collects, 0);

    canCollect.OnNext(true);
    app.Tap("ChestInfoDialogButtonCollect");
    // The second tap falls into the pause that follows the first; 600 milliseconds later a tap
    // counts again.
    app.Tap("ChestInfoDialogButtonCollect");
    EXPECT_EQ(collects, 1);
    app.Advance(600ms);
    app.Tap("ChestInfoDialogButtonCollect");
    EXPECT_EQ(collects, 2);

    app.Tap("ChestInfoDialogButtonClose");
    Settle();
    // The light alone is left: closing the dialog has disposed its model.
    EXPECT_EQ(app.Find("WembCollection").transform().childCount(), 1);
}

TEST_F(Chests, TheVideoButtonOffersAPriceThatStaysEmpty) {
    Open();
    const auto video = std::make_shared<ChestInfoDialogButtonCva>([] {}, Rx::Return(true));
    const Base::Member* price = Base::TypeOf<ChestInfoDialogButtonCva>().FindMember("price");
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->Get(Base::Value::From(video)).As<SelectionListPtr<ItemPtr>>(), nullptr);
    video->Dispose();
}

TEST_F(Chests, AChestListsWhatItMayDrop) {
    Open();
    const auto drop = std::make_shared<ChestDropInfo>();
    drop->currency.push_back({&Get<CurrencyRef>("coins"), 300, 600});
    const ChestPtr chest = Resolve<ChestViewModelFactory>()(Rx::Return(ChestWithDrop{&wooden(), drop}));
    Show(chest);
    EXPECT_EQ(Plain("Count"), "300-600");
    chest->Dispose();
}

TEST_F(Chests, TheTooltipsHaveTheirTemplates) {
    Open();
    Show(Resolve<TooltipBuilder<RangChestTooltipContext>>()(Tooltips::RangChest(wooden())));
    EXPECT_EQ(app.TextOf("Name"), ShippedText("LID_CHEST_WOODEN"));
    Show(Resolve<TooltipBuilder<OpenChestTipTooltipContext>>()(Tooltips::OpenChestTip()));
    EXPECT_FALSE(app.TextOf("Message").empty());
}

TEST_F(Chests, RewardsAreRevealedOneByOneAndCountedUp) {
    OpenWith({{"coins", 500}, {"gems", 3}});
    // Three gifts make two cards: the silver chest is not shown as a reward, so one card is left
    // while the coins are on show.
    const auto report = Report({{"silver_chest", 1}, {"coins", 500}, {"gems", 3}});
    const Async::Task<> shown = Resolve<ShowChestRewardsDialog>()(wooden(), report, {});
    app.Advance(1400ms);
    EXPECT_EQ(Plain("Card/Count"), "+500");
    EXPECT_EQ(app.TextOf("Left/Count"), "1");
    // Taken while the count is still running, so that the later value can differ from it. Continue
    // appears once the count has ended.
    const std::string before = app.TextOf("Owned");
    EXPECT_FALSE(app.IsShown("Continue"));
    app.Advance(3s);
    EXPECT_NE(app.TextOf("Owned"), before);
    EXPECT_TRUE(app.IsShown("Continue"));
    Shot("chest_reward");

    app.Tap("Next");
    // Ends the count for the gems early; the label must then stand at the saved amount.
    app.Tap("SkipReward");
    app.Advance(300ms);
    EXPECT_EQ(Plain("Owned"), std::to_string(Saved("gems")));

    app.Tap("Empty");
    Settle();
    EXPECT_EQ(app.Find("RewardRow").transform().childCount(), 2);
    Shot("chest_overview");
    app.Tap("Collect");
    Settle();
    EXPECT_TRUE(shown.IsCompleted());
    EXPECT_EQ(pushRequests, 1);
}

TEST_F(Chests, RewardsRevealCurrenciesFirstInTheirOrderAndNoChest) {
    Open();
    const auto dialog = std::make_shared<ChestRewardsDialogViewModel>(
        wooden(), Report({{"silver_chest", 1}, {"coins", 50}, {"loaf", 1}, {"gems", 3}}),
        Resolve<IItemViewModelFactory>(), [] {}, Resolve<IModelUICollection>());
    std::vector<std::string> order;
    for (const ItemPtr& card : dialog->rewards()->ToVector()) order.push_back(card->itemRef().id.ToString());
    // The loaf comes before the gems in the report but after them on the cards, because currencies
    // go first.
    EXPECT_THAT(order, testing::ElementsAre("coins", "gems", "loaf"));
    dialog->Dispose();
}

TEST_F(Chests, AnOpeningWithoutRewardsCanBeSkippedAndClosed) {
    Open();
    // The one gift is a chest and makes no card, so the opening leads straight to the overview
    // with its collect button.
    const Async::Task<> shown = Resolve<ShowChestRewardsDialog>()(wooden(), Report({{"silver_chest", 1}}), {});
    app.Advance(300ms);
    app.Tap("SkipOpening");
    app.Advance(200ms);
    app.Tap("Empty");
    app.Tap("Collect");
    Settle();
    EXPECT_TRUE(shown.IsCompleted());
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
