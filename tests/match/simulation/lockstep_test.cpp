#include "match/simulation/lockstep/cheat_inputs.h"
#include "match/simulation/lockstep/sync_protocol_zipper.h"
#include "shop_fixture.h"
#include "support/loop/virtual_loop.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using namespace std::chrono_literals;

class Inputs : public ShopTest {
protected:
    Inputs() { StartQuiet(); }

    FrameInputs Apply(std::shared_ptr<const InputData> input, int32_t lengthMS = 25) {
        // The deleter does nothing because the match keeps owning the state; an ordinary shared
        // pointer would destroy it when this call ends.
        const std::shared_ptr<WorldState> borrowed(&state(), [](WorldState*) {});
        return match->simulation().worldSimulation->AdvanceWorldState(borrowed, lengthMS, {std::move(input)});
    }
};

TEST_F(Inputs, ACommandActsWhenTheClockIsTwoFramesOn) {
    Put(0, "bun");
    controller().Merge(0, 1);
    Step();
    // After one step the bun has not moved yet. The second step carries out the merge, which into
    // an empty slot is a plain move.
    EXPECT_EQ(WareIn(0), "bun");
    Step();
    EXPECT_EQ(WareIn(1), "bun");
}

TEST_F(Inputs, OnlyOneTapPerFrameCountsAndADeclinedCommandDropsTheRest) {
    Put(0, "bun");
    controller().TapWareSlot(3);
    controller().TapWareSlot(4);
    controller().Merge(0, 1);
    // No ware has the id 12345, so this offer is declined and the merge queued behind it is
    // dropped. That is why the bun ends in slot 1 and not in slot 2.
    controller().OfferCustomerItem(0, 12345);
    controller().Merge(1, 2);
    Flush();
    EXPECT_EQ(state().tapCounter, 1);
    EXPECT_EQ(WareIn(1), "bun");
}

TEST_F(Inputs, APauseFreezesTimeButNotInputs) {
    Put(0, "bun");
    controller().SetPause(true);
    // Pauses are counted. Two are taken here, so the single resume below leaves one in force and
    // the clock stays put for ten steps, while the merge sent with it still acts.
    controller().SetPause(true);
    Flush();
    const int32_t frozen = world().now();
    controller().Merge(0, 1);
    controller().SetPause(false);
    Step(10);
    EXPECT_EQ(world().now(), frozen);
    EXPECT_EQ(WareIn(1), "bun");

    // The first of these lifts the last pause and the second finds none left. It must not be
    // stored up as credit against a later pause.
    controller().SetPause(false);
    controller().SetPause(false);
    Flush();
    EXPECT_EQ(world().now(), frozen + 25) << "the resume without a pause is ignored";
}

TEST_F(Inputs, AStepReportsWhatItAppliedAndRefusesUnknownKinds) {
    const auto tap = std::make_shared<TapOnSlotInputData>();
    EXPECT_THAT(Apply(tap), ElementsAre(tap));
    // A declined input keeps its place in the returned list as a null entry, so the result has one
    // entry per input given.
    EXPECT_THAT(Apply(std::make_shared<SkipCompletionInputData>()), ElementsAre(nullptr));
    EXPECT_THAT(Apply(std::make_shared<CastEffectAtPointCheatInputData>()), ElementsAre(nullptr));
    EXPECT_THAT(ErrorOf([&] { Apply(std::make_shared<InputData>()); }), HasSubstr("Unhandled inputData="));
    EXPECT_THROW(Apply(std::make_shared<CheatInputData>()), Base::NotSupportedException);

    const FixedPoint timer = state().timer.time;
    // Three steps of 25 ms ran to their end above and this one goes back by 25, hence 75 - 25 = 50
    // past the seed. The match timer does not follow the clock backwards.
    Apply(nullptr, -25);
    EXPECT_EQ(world().now(), setup.seed + 50);
    EXPECT_EQ(state().timer.time, timer);
}

class Cheats : public ShopTest {
protected:
    // The parameter types are deduced from the member pointer alone, since type_identity_t keeps
    // the arguments out of deduction. This lets callers pass literals and {} and have them
    // converted. The flush makes the cheat take effect before the next line of the test.
    template <class... TParameters>
    void Use(void (IGameplayCheats::*cheat)(TParameters...), std::type_identity_t<TParameters>... arguments) {
        (match->cheats().*cheat)(arguments...);
        Flush();
    }
};

TEST_F(Cheats, WinningCompletesTheGoalsAndEmptiesTheShop) {
    // The goal of 9999 coins is out of reach in so short a match, so a win can come only from the
    // cheat.
    Start("mission: {like: _mission, conditions: [!MissionConditionCollectCoinsRef {amount: 9999}]}");
    Seat();
    Use(&IGameplayCheats::WinRace);
    EXPECT_TRUE(place().isFree());
    StepUntil([&] { return world().isAllFinished(); });
    EXPECT_TRUE(match->isWon());
}

TEST_F(Cheats, ChangeCoinsTimeAndWares) {
    StartQuiet("coin: !AddCoinsEffectRef {amount: 1}");
    Use(&IGameplayCheats::AddCoins);
    Use(&IGameplayCheats::ResolveEffectAtPoint, Ref<EffectRef>("coin"), {}, player().unitId);
    EXPECT_EQ(player().coins, 1001);
    Use(&IGameplayCheats::ZeroCoins);
    EXPECT_EQ(player().coins, 0);
    Use(&IGameplayCheats::ToggleTimerPause);
    const FixedPoint stopped = state().timer.time;

    Use(&IGameplayCheats::SpawnWare, Ref("bun"), 0);
    Use(&IGameplayCheats::SetWareQualityRare, 0);
    Use(&IGameplayCheats::SpawnHarmfulWare, Ref<WareHarmFullRef>("moulding"), 1);
    Use(&IGameplayCheats::ActivateSpawner, 0);
    // Far more loaves are asked for than fit. Of the 16 slots two hold the bun and the mould and
    // one the spawner's ware, which leaves 13; the surplus is dropped.
    Use(&IGameplayCheats::SpawnWares, Ref("loaf"), 99);
    EXPECT_THAT((std::vector{WareIn(0), WareIn(1)}), ElementsAre("fine bun", "mould"));
    EXPECT_EQ(CountWares("loaf"), 13);

    Use(&IGameplayCheats::InstantKillWareInSlot, 1);
    Step();
    EXPECT_EQ(CountWares("-"), 1);
    Use(&IGameplayCheats::InstantKillAllWares);
    Step();
    EXPECT_EQ(CountWares("-"), 16);
    Use(&IGameplayCheats::SetWareSpawnBlock, 0, true);
    Step(2 * Second);
    EXPECT_LT(CountWares("-"), 16);
    EXPECT_EQ(state().timer.time, stopped);
}

TEST_F(Cheats, ChangeTheQueueAndTheCounter) {
    auto shop = Testing::MakeShopSetup(R"(
fay:
  like: _customer
  customerPurchaseAbilityRed: {onEnterShopEffect: !TriggerEffectRef {effectRef: !AddCoinsEffectRef {amount: 7}}}
)");
    shop.parameters.queuePresets.Add("duo", {{{"fay", "fine", 1, 3, 9}, {"eve", "", 1, 0, 1}}});
    StartWith(shop);
    // The order matters: the preset fills the queue first, and then its second customer, eve, is
    // replaced by dot.
    Use(&IGameplayCheats::SetIncomingQueueLock, true);
    Use(&IGameplayCheats::SetQueuePreset, "duo");
    Use(&IGameplayCheats::SetIncomingCustomer, 1, Ref<CustomerRef>("dot"));
    Seat(3);
    EXPECT_EQ(place(1).buyingData->customerRef->id, "dot");
    EXPECT_THAT(place().buyingData->desiredItemsData,
                ElementsAre(CustomerOrderPart{Ref("jam"), Ref<WareQualityRef>("fine")}));

    Use(&IGameplayCheats::TriggerCustomerEffectAbilityInputData, 0);
    // Seven coins in all means that the ability paid for the cheat's trigger alone and not for
    // taking the seat as well.
    EXPECT_EQ(player().coins, 7);
    Use(&IGameplayCheats::SetCustomerTimerMode, 0, true);
    Use(&IGameplayCheats::SetCustomerOrderComplete, 1);
    Use(&IGameplayCheats::SetCustomerModeEnd, 2, Mode::AwaitingService);
    // Completing the order of customer 1 earns 3, and ending the wait of customer 2 costs 5.
    // Customer 0 has no entry, as its timer is held and it is still waiting 30 seconds later.
    EXPECT_EQ(state().customerQueue.reputationChanges.Values(), (std::vector{3, -5}));
    Step(30 * Second);
    EXPECT_EQ(place().customerBehaviorMode, Mode::AwaitingService);
    Use(&IGameplayCheats::ClearAllCustomers);
    EXPECT_TRUE(place().isFree());
}

/// Passes the frame loop's unhandled errors on, as the application's root does.
class ExceptionHook final : public IRootEngineUnhandledExceptionHook {
public:
    void SetUnhandledExceptionsHook(Hook newHook) override { hook = std::move(newHook); }

    Hook hook;
};

class StallingLoop final : public IClientSimulationLoop {
public:
    bool Update() override { return works; }

    bool works = true;
};

class EngineFrames : public Testing::LoopTest {
protected:
    // The final argument is the timeout in milliseconds after which a loop that has stopped
    // working counts as disconnected.
    std::shared_ptr<WorldUpdateLoop> Drive(std::shared_ptr<IClientSimulationLoop> simulationLoop) {
        return std::make_shared<WorldUpdateLoop>(
            clock, std::move(simulationLoop), hook, [] { return true; }, 1000);
    }

    std::shared_ptr<Clock_Offline> clock = std::make_shared<Clock_Offline>(25);
    std::shared_ptr<ExceptionHook> hook = std::make_shared<ExceptionHook>();
};

TEST_F(EngineFrames, DriveTheWorldAndPublishItEvenWhileTheClockStands) {
    const auto shop = Testing::MakeShopSetup();
    FullSimulationFactory factory([&](const std::string&) { return shop.completion; });
    const FullSimulation simulation = factory.Create(shop.parameters, shop.level, shop.content);
    const auto history = std::make_shared<ClientInputHistory>(clock, 1);
    const auto holder =
        std::make_shared<WorldStateHolder>(simulation.initialWorldStateFactory->Create(0), simulation.worldFactory);
    std::vector<int32_t> times;
    holder->world()
        .Changes()
        .Subscribe([&](const auto& world) { times.push_back(world->state().timestampSimMS); })
        .AddTo(*holder);

    const auto publisher = std::make_shared<WorldStatePublisher>(holder);
    const auto running = Drive(std::make_shared<WorldSimulationLoop>(clock, simulation, history, publisher))->Run();
    // The clock counts whole milliseconds, so a frame of 62.5 ms adds 62, and the world advances
    // in steps of 25 ms.
    loop.frameLength = 62500us;
    loop.Frames(2);
    clock->SetTimeScale(0);
    loop.Frames();
    clock->SetTimeScale(1);
    clock->MakeCustomTick();
    loop.Frames(2);
    running.Dispose();
    loop.Frames();

    // The clock reads 62, 124 and 186 after the frames that move it, which allows 2, 4 and 7 whole
    // steps: 50, 100 and 175. Frames in which it stands publish the same world again. The frame
    // after the disposal adds no entry.
    EXPECT_THAT(times, ElementsAre(50, 100, 100, 175, 175));
    EXPECT_EQ(clock->currentTimeMS(), 3 * 62) << "the fraction of a millisecond is lost in every frame";
    // The world stands at 175 ms, which is frame 7, so frame 8 is the first that was never asked
    // for.
    EXPECT_EQ(ErrorOf([&] { history->GetConsolidatedFrameInput(8); }), "No input history stored for frame 8");
}

TEST_F(EngineFrames, AStalledLoopTimesOutAndErrorsBecomeTheMatchsError) {
    const auto stalling = std::make_shared<StallingLoop>();
    const auto updateLoop = Drive(stalling);
    const auto running = updateLoop->Run();
    loop.Advance(5s);
    stalling->works = false;
    // At 900 ms the stall is already visible but still within the limit of 1000. The next 300 ms
    // bring it to 1200 and raise the error.
    loop.Advance(900ms);
    EXPECT_FALSE(updateLoop->connectedAndWorking());
    EXPECT_THAT(loop.TakeErrors(), IsEmpty());
    loop.Advance(300ms);
    EXPECT_THAT(loop.TakeErrors(), testing::Contains("Disconnection timeout!"));

    hook->hook("Broken", "at somewhere");
    const auto* error = Base::ErrorAs<GameplayException>(updateLoop->exception().value());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message(), "Broken");
    EXPECT_EQ(error->StackTrace(), "at somewhere");
    running.Dispose();
    // Disposing the running loop also has to take its handler out of the hook, or a later error
    // would reach a loop that has ended.
    EXPECT_FALSE(hook->hook);
}

TEST(SyncProtocolZipper, RoundTripsAndRefusesDamagedData) {
    using namespace SyncProtocolZipper;
    for (const std::string& text : {std::string(), std::string("crème brûlée"), std::string(20000, 'x')}) {
        std::vector<uint8_t> zipped = Zip(text);
        EXPECT_THAT((std::vector{zipped[0], zipped[1]}), ElementsAre(0x1F, 0x8B));
        EXPECT_EQ(Unzip(zipped), text);
        // The last byte belongs to the gzip trailer, so the compressed text itself is still
        // complete. The loss must be noticed all the same.
        zipped.pop_back();
        EXPECT_THROW(Unzip(zipped), Base::InvalidDataException);
    }
    EXPECT_THROW(UnzipBytes(std::vector<uint8_t>{1, 2, 3, 4}), Base::InvalidDataException);
}

// Members may follow one another, as joined files do; whatever else follows the last one is refused.
TEST(SyncProtocolZipper, ReadsJoinedMembersWholeAndRefusesTrailingBytes) {
    using namespace SyncProtocolZipper;
    const auto joined = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::string large(9000, 'y');
    // The empty member in the middle adds no text and must not be taken for the end of the data.
    EXPECT_EQ(Unzip(joined({Zip("crème "), Zip(""), Zip(large), Zip("brûlée")})), "crème " + large + "brûlée");

    const std::vector<uint8_t> second = Zip("brûlée");
    // In turn: a stray byte, zero padding, a bare gzip signature and a second member that lacks
    // its last byte. The first member is intact each time, yet its text must not be returned
    // alone.
    for (const std::vector<uint8_t>& tail : {std::vector<uint8_t>{0},
                                             std::vector<uint8_t>(8, 0),
                                             std::vector<uint8_t>{0x1F, 0x8B},
                                             {second.begin(), second.end() - 1}}) {
        SCOPED_TRACE(tail.size());
        EXPECT_THROW(Unzip(joined({Zip("crème "), tail})), Base::InvalidDataException);
    }
}

}  // namespace
}  // namespace Qev::Qaz::Game::Simulation
