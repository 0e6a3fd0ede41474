/*
 * Checks the state that tutorials and dialogs share in the HUD controller, and the order in which
 * view phases are updated. The fixture hands the hub a property that says whether a dialog exists,
 * and the tests switch it to see what is put away, what comes back and what is forgotten. Locks
 * and board highlights are held through disposable handles, so their state depends on which
 * handles are still open.
 */
#include <gmock/gmock.h>

#include "match/play/hub/hud_controller.h"
#include "match/play/hub/view_lifecycle.h"
#include "support/loop/virtual_loop.h"

namespace Qev::Qaz::Gameplay {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using enum TutorialHudElements;

class Hub : public testing::Test {
protected:
    ~Hub() override { hub.Dispose(); }

    template <class T>
    static T Latest(const Rx::Observable<T>& stream) {
        // Works on streams that push their current value during Subscribe. A stream that pushes
        // nothing yields a default-constructed T.
        T latest{};
        stream.Subscribe([&](const T& value) { latest = value; }).Dispose();
        return latest;
    }

    Rx::Property<bool> dialogExists;
    HudController hub{dialogExists};
};

TEST_F(Hub, EachMergeLockReplacesTheExceptionsOfTheLast) {
    hub.LockMerge({1, 2}, SlotPermission::All, {0});
    EXPECT_THAT(hub.mergeableSlotIds(), ElementsAre(1, 2));
    // With Drop the slot becomes a target but not mergeable, and nothing of the first lock's lists
    // survives.
    hub.LockMerge({3}, SlotPermission::Drop, {1});
    EXPECT_THAT(hub.mergeableSlotIds(), IsEmpty());
    EXPECT_THAT(hub.targetSlotIds(), ElementsAre(3));

    hub.LockConcreteMerge(4, 5);
    EXPECT_THAT(hub.mergeableSlotIds(), ElementsAre(4, 5));
    EXPECT_THAT(hub.targetSlotIds(), ElementsAre(4, 5));
    // A concrete merge sets both slot lists but leaves the consumable exceptions of the lock
    // before it, here {1}. Only the unlock clears them.
    EXPECT_THAT(hub.usableConsumableSlotIds(), ElementsAre(1));
    EXPECT_TRUE(hub.mergeLocked().value());

    hub.UnlockMerge();
    EXPECT_FALSE(hub.mergeLocked().value());
    EXPECT_THAT(hub.usableConsumableSlotIds(), IsEmpty());
}

TEST_F(Hub, ALockLastsUntilItsLastHandleIsDisposed) {
    int changes = 0;
    hub.changed().Subscribe([&] { ++changes; });
    const Base::Disposable first = hub.FreezeTime();
    const Base::Disposable second = hub.FreezeTime();
    first.Dispose();
    // Disposing the same handle twice must not use up the second handle's share of the lock, so
    // time stays frozen until that one is disposed too.
    first.Dispose();
    EXPECT_TRUE(hub.isTimeFreezed());
    second.Dispose();
    EXPECT_FALSE(hub.isTimeFreezed());
    EXPECT_EQ(changes, 5);
}

TEST_F(Hub, ADialogPutsGuidesAndHighlightsAwayUntilItCloses) {
    hub.ShowMergeAnim(1, 2);
    hub.ShowConsumableToWareAnim(0, 3);
    hub.HighlightSlots({1, 2});
    hub.SetElementsHighlighted(Coins, true);
    hub.SetCustomerSlotHighlighted(1, CustomerSlotHighlight::Timer);

    dialogExists.Set(true);
    EXPECT_FALSE(hub.mergeAnimEnabled());
    EXPECT_TRUE(hub.genericAnimEnabled());
    EXPECT_THAT(Latest(hub.highlightedSlots()), IsEmpty());
    EXPECT_EQ(Latest(hub.highlightedElements()), None);
    EXPECT_EQ(hub.GetCustomerSlotHighlights(1), CustomerSlotHighlight::None);
    // A guide requested while the dialog is open is dropped, not postponed: after closing, the
    // merge guide returns but the tap guide does not.
    hub.ShowTapAnim(4);

    dialogExists.Set(false);
    EXPECT_TRUE(hub.mergeAnimEnabled());
    EXPECT_FALSE(hub.tapAnimEnabled());
    EXPECT_THAT(Latest(hub.highlightedSlots()), ElementsAre(1, 2));
    EXPECT_EQ(Latest(hub.highlightedElements()), Coins);
    EXPECT_EQ(hub.GetCustomerSlotHighlights(1), CustomerSlotHighlight::Timer);
}

TEST_F(Hub, BoardHighlightsAreCountedThroughADialog) {
    const Base::Disposable before = hub.HighlightBoard();
    dialogExists.Set(true);
    EXPECT_FALSE(hub.boardHighlighted());
    // The count goes on changing while the dialog hides the highlight: a handle released meanwhile
    // does not light the board afterwards, and one taken meanwhile does.
    before.Dispose();
    dialogExists.Set(false);
    EXPECT_FALSE(hub.boardHighlighted());

    dialogExists.Set(true);
    const Base::Disposable during = hub.HighlightBoard();
    dialogExists.Set(false);
    EXPECT_TRUE(hub.boardHighlighted());
    during.Dispose();
    EXPECT_FALSE(hub.boardHighlighted());
}

TEST_F(Hub, ElementsAreHighlightedOnlyTogetherAndHiddenByAny) {
    hub.SetElementsHighlighted(Coins, true);
    EXPECT_FALSE(Latest(HUDModelExtensions::ObserveElementsHighlighted(hub, Coins | Summon)));
    hub.SetElementsHighlighted(Summon, true);
    EXPECT_TRUE(Latest(HUDModelExtensions::ObserveElementsHighlighted(hub, Coins | Summon)));

    // Hiding works per flag. Showing Settings again leaves Coins hidden, and that alone makes the
    // pair Coins | Summon invisible.
    hub.SetElementsHidden(Coins | Settings, true);
    hub.SetElementsHidden(Settings, false);
    EXPECT_FALSE(Latest(HUDModelExtensions::ObserveElementsVisible(hub, Coins | Summon)));
    EXPECT_TRUE(Latest(HUDModelExtensions::ObserveElementsVisible(hub, Settings)));
}

TEST_F(Hub, HeldCoinsAddUpForEachPlayer) {
    hub.HoldCoins(0, 5);
    hub.HoldCoins(0, 7);
    hub.ReleaseCoins(0, 2);
    // Player 1 never held any coins, so the release takes the balance to -3; it is not clamped at
    // zero.
    hub.ReleaseCoins(1, 3);
    EXPECT_EQ(hub.GetCoinsInHold(0), 10);
    EXPECT_EQ(hub.GetCoinsInHold(1), -3);
}

TEST(ViewPhases, RunInTheirOwnOrderAlsoAfterAQuietSpell) {
    using Phase = ViewLifecycle::Phase;
    Testing::VirtualLoop loop;
    // The second round starts after frames without a single subscriber, so the updates must be
    // able to start again. The phases are subscribed in the reverse of the expected order, which
    // shows that the order of subscription does not count.
    for (int match = 0; match < 2; ++match) {
        std::vector<Phase> order;
        Base::CompositeDisposable views;
        for (const Phase phase : {Phase::HUD, Phase::Camera, Phase::Prewarm}) {
            ViewLifecycle::EveryUpdate(phase).Subscribe([&](Phase turn) { order.push_back(turn); }).AddTo(views);
        }
        loop.Frames();
        views.Dispose();
        loop.Frames(2);
        EXPECT_THAT(order, ElementsAre(Phase::Prewarm, Phase::Camera, Phase::HUD));
    }
}

}  // namespace
}  // namespace Qev::Qaz::Gameplay
