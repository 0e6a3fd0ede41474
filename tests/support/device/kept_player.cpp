/*
 * Drives the meta game's rules as a player would, against either a loopback HTTP server or the
 * offline protocol. Online there are two states: `state`, which the player's `rules` change, and
 * `served`, which stands for the backend's. An action changes the first and sends its command
 * through a protocol; `Send` also repeats the change on `served` when the server took the command
 * and the device did not keep it. `Start` has to run before the first action, since it sets up
 * `state`, `rules` and `game`.
 */
#include "support/device/kept_player.h"

#include "backend/offline/offline_save_storage.h"
#include "backend/offline/offline_server_protocol.h"
#include "backend/online/client_identity.h"
#include "backend/online/jov_server_protocol.h"
#include "backend/transport/authenticator.h"
#include "backend/transport/http.h"
#include "backend/transport/messenger.h"
#include "backend/transport/token_container.h"
#include "base/file.h"
#include "base/format.h"
#include "base/text.h"
#include "content/records/records.h"
#include "engine/device/preferences.h"
#include "engine/net/web_request.h"
#include "foundation/json/content/game_codecs.h"
#include "rules/game_analytics_dummy.h"
#include "rules/game_state.h"
#include "rules/game_state_setup.h"
#include "rules/protocol/handlers/server_handlers.h"
#include "rules/registration.h"
#include "rules/saved_state_check.h"
#include "support/content/content.h"
#include "support/rules/rules_content.h"

namespace Testing {

using namespace std::chrono_literals;
using namespace Qev::Jub::Meta::Protocol;
using namespace Qev::Qaz::Portable;

namespace {

/// Its claims are {"cid":"baker"}.
constexpr auto SessionToken = "e30.eyJjaWQiOiJiYWtlciJ9.c2lnbg";
/// The messenger's, as the game has them.
const Base::TimeSpan RequestTimeout = Base::TimeSpan::FromSeconds(10);
const Base::TimeSpan PauseBeforeRetry = Base::TimeSpan::FromSeconds(5);
// Three attempts of 10 seconds with two pauses of 5 between them come to 40 seconds, well within
// `LongestWait`.
constexpr int Attempts = 3;

/// As a server that cannot be reached: nothing comes back, and each attempt waits out its time.
const LoopbackReply NoAnswer{.fault = Fault::Stall};
/// How long the loop's clock may move on for what waits on a server that answers nothing.
const Base::TimeSpan LongestWait = Base::TimeSpan::FromMinutes(10);

}  // namespace

KeptPlayer::KeptPlayer()
    : json(Qev::JSON::MakeRootCodec()),
      content(LoadContent(RulesContent())),
      _operations(std::make_shared<TimeOperations>()) {
    RegisterRulesTypes();
    clock = std::make_shared<TrustDeviceTimeContext>(_operations);
    time = std::make_shared<TimeContextWrapper>(clock);
    served = std::make_shared<GameState>();
    GameStateInitializer::CreateInitial(*served, *content, *time, *_operations);
    served->quests.lastQuestsResetTime = Base::UtcNow().date();
    ABTestingMap variants;
    // The same names are set for each platform. The map is encoded once here, and `Start` serves
    // that text as the reply to the resolve request.
    for (const char* platform : {"ios", "win", "android"}) {
        variants.Set(std::string("resourceMap_") + platform, "r");
        variants.Set(std::string("localizationMap_") + platform, "l");
    }
    variants.Set("reference_binary", "b");
    _variants = json->Encode(variants);
    // Answers the commands by the current `_answer`. The heartbeat returns first, so that it
    // neither uses up a late answer nor is recorded as the taken command.
    server.Handle([this](const LoopbackRequest& request) {
        if (request.path == "/heartBeat") return LoopbackReply();
        // The switch sees the old value, while a late answer is replaced by `Takes` for the
        // request after it. So only the first attempt stalls and the next succeeds; the other
        // answers stay, and a refusal or a loss meets every attempt.
        switch (std::exchange(_answer, _answer == Answer::Late ? Answer::Takes : _answer)) {
            case Answer::Takes:
                // Only the first arrival is recorded. If a late command arrives at 12:00:00 and
                // again at 12:00:15, the backend's change is still dated 12:00:00, with the body
                // of the first attempt.
                if (!takenAt) {
                    takenAt = Base::UtcNow() + serverAhead;
                    takenRequest = request.body;
                }
                return LoopbackReply();
            case Answer::Refuses: return LoopbackReply{.status = 400, .body = "The command is refused"};
            case Answer::Loses: return NoAnswer;
            // Taken as it came, and answered too late: the attempt after it is the same command, which it takes once.
            case Answer::Late:
                takenAt = Base::UtcNow() + serverAhead;
                takenRequest = request.body;
                return LoopbackReply{.fault = Fault::Stall};
        }
        return LoopbackReply();
    });
}

KeptPlayer::~KeptPlayer() {
    if (protocol) protocol->Dispose();
}

// Puts a new object in place of `served` instead of clearing the old one, so whatever still holds
// the former state keeps it unchanged. A running game goes on with its own state until the next
// `Start`.
void KeptPlayer::BeginGame() {
    // By the server's clock now: the game's still reads the last start's, which may be the time that the game before
    // was begun at, and a game is known by the time that it was begun.
    const auto serverClock = std::make_shared<TrustDeviceTimeContext>(_operations);
    serverClock->SetOffset(serverAhead);
    served = std::make_shared<GameState>();
    GameStateInitializer::CreateInitial(*served, *content, *serverClock, *_operations);
    // Its first rules hand out the quests.
    MakeOfflinePlayRulesFactory(_operations)(served, serverClock->utcTime(), content);
}

// Applies one change to `served` with rules made for that moment alone. `at` is the server's time
// when the command arrived; without it the change happens now. The time played is brought up to
// date first, so that the change meets a state that already counts this request.
void KeptPlayer::OnBackend(const std::function<void(IPlayRules&)>& change, std::optional<Base::DateTime> at) {
    const Base::DateTime now = at.value_or(Base::UtcNow() + serverAhead);
    const auto backend = MakeOfflinePlayRulesFactory(_operations)(served, now, content);
    served->lastRequestTime = now;
    backend->analyticsRules().UpdateTotalTimeInGame();
    change(*backend);
}

// Sends one command under the answer chosen for it and returns whether it succeeded. `send` issues
// it through `game`, and `change` is the same action for the backend's rules. A failure is counted
// in `failed` and leaves `served` as it was, so the caller decides what becomes of the player's
// own state.
bool KeptPlayer::Send(const char* name, const std::function<Async::Task<>(IServerProtocol&)>& send,
                      const std::function<void(IPlayRules&)>& change) {
    // Splitting at the quoted name gives one piece more for each mention. Only the difference
    // between before and after matters: an unchanged number means that the device did not keep
    // this command.
    const auto keptOfIt = [&] { return Base::Split(KeptText(), Base::Format("\"{0}\"", name)).size(); };
    const size_t kept = keptOfIt();
    // Asked once for each command. Without an `answers` function, or offline, the command counts
    // as taken.
    const Answer answer = answers && !isOffline ? answers() : Answer::Takes;
    // Cleared before sending, because the handler fills in the arrival only while `takenAt` is
    // empty; a leftover would date this command by an earlier one.
    takenAt.reset();
    takenRequest.clear();
    _answer = answer;
    // Requests of earlier commands stay in the server's list, so the attempts are counted from
    // here on.
    const size_t asked = server.requests().size();
    // The attempts that reached the server, of the command and not of the heartbeat that may run beside it.
    const auto attempts = [&] {
        const std::vector<LoopbackRequest> requests = server.requests();
        return std::count_if(requests.begin() + static_cast<std::ptrdiff_t>(asked), requests.end(),
                             [](const LoopbackRequest& request) { return request.path != "/heartBeat"; });
    };
    const Async::Task<> command = send(*game);
    // A command that is complete without having reached the server was settled on the device or
    // offline. No second attempt will come then, and waiting for one would end in an exception.
    const bool isSent = attempts() > 0 || !command.IsCompleted();
    if (isSent && answer == Answer::Late) {
        // The first attempt waits at the server past its time-out, and the next is sent after the pause.
        if (!PumpUntil([&] { return attempts() > 0; }))
            throw Base::TimeoutException("The command does not reach the server");
        // Its time-out strikes as the clock moves on, counted from whichever frame the messenger began it in, which on
        // a busy machine may come later than its sending; the pause after it passes while no request is out.
        if (!AdvanceWhileStalled(
                loop, server, [] { return Engine::WebRequest::runningCount() == 0; }, LongestWait) ||
            !AdvanceBetweenRequests(loop, [&] { return attempts() > 1; }))
            throw Base::TimeoutException("The command is not sent again");
    }
    // Only a lost command is waited for by moving the clock over its time-outs. A late one has had
    // its second attempt by now, and that one is answered.
    Pump([&] { return command.IsCompleted(); }, answer != Answer::Loses);
    // Commands sent outside `Send` meet the same handler, and they are to be taken.
    _answer = Answer::Takes;
    // The first attempt is answered at last, and its exchange ends.
    server.Resume();
    // Waits until no request is out, so that the stalled exchange does not run on into the next
    // command.
    if (!PumpUntil([] { return Engine::WebRequest::runningCount() == 0; }))
        throw Base::TimeoutException("A late answer does not come");
    const bool isTaken = answer != Answer::Refuses && answer != Answer::Loses;
    if (!command.IsSucceeded()) {
        ++failed;
        return false;
    }
    // Three cases leave `served` alone: offline there is no such backend, a refused or lost
    // command never counted there, and one that the device kept is brought into the game's state
    // by the replay in `Start`. Otherwise the change is dated by the arrival, which for a late
    // command is its first attempt.
    if (!isOffline && keptOfIt() == kept && isTaken) OnBackend(change, takenAt);
    return true;
}

// Sets the loop's clock to any moment, also an earlier one, as `StartOffline` does. The tick runs
// a frame at the new time.
void KeptPlayer::SetTime(Base::DateTime utc) {
    loop.virtualClock().SetUtcNow(utc.WithKind(Base::DateTimeKind::Utc));
    loop.Tick();
}

// Moves only the quest day on. Quests already in their slots stay with their progress, and the
// game sees the new day at its next start. The rules made at the end are wanted only for what
// making them does to the state.
void KeptPlayer::RollQuests() {
    const Base::DateTime now = Base::UtcNow() + serverAhead;
    served->quests.lastQuestsResetTime = now.date();
    // A new day's replacement is free again.
    served->quests.isQuestReplaceUsed = false;
    // A backend's rules fill the slots of a state that holds none before anything else: no backend moves on to a new
    // day without handing out its quests.
    if (served->quests.activeQuests.empty()) MakeOfflinePlayRulesFactory(_operations)(served, now, content);
}

// Sets `game` and `state` from the backend on the device and leaves `protocol` empty. Actions that
// go through `game` therefore work after either kind of start.
void KeptPlayer::StartOffline() {
    // As a new process reads them.
    Engine::Preferences::Reload();
    const auto offline = std::make_shared<OfflineServerProtocol>(OfflineServerProtocol::Services{
        .json = json,
        .offlineGameStateFactory = MakeOfflineGameStateFactory(time, _operations),
        .playRulesFactory = MakeOfflinePlayRulesFactory(_operations),
        .timeContext = time,
        .trustDeviceTimeContext = clock,
        .abTestingResolver = [](const std::string&) { return Async::FromResult(ABTestingMap()); },
        .asyncReferenceFactory = [loaded = content](const ABTestingMap&) { return Async::FromResult(loaded); },
        .saveStorage = std::make_shared<OfflineSaveStorage>(json),
        .buildTag = "test-build",
    });
    game = offline;
    Await(offline->Authenticate());
    Await(offline->ABTestingResolve());
    // Its reply waits a moment, which the play against the other backends does not: the clock goes back to the start.
    const Base::DateTime begun = Base::UtcNow();
    const auto session = offline->StartSession();
    if (!loop.AdvanceUntil([&] { return session.IsCompleted(); })) throw Base::TimeoutException("No session begins");
    state = session.Result().data;
    SetTime(begun);
}

// Starts the game over, as after closing it: the former protocol is disposed of, and the protocol,
// state and rules are made anew. What carries over is `served` online, and what the device has
// stored. The rules come last on both paths, so that they are made for a state already mended and
// with its times brought back.
void KeptPlayer::Start() {
    if (protocol) protocol->Dispose();
    protocol.reset();
    // What a server that was down held back goes to nobody.
    server.Resume();
    // The device's own clock is the authority here, so the offset is cleared. There is no replay
    // either, because the offline backend holds the whole state itself.
    if (isOffline) {
        clock->SetOffset({});
        clock->ResetValidTime();
        StartOffline();
        SavedStateCheck::Mend(*state, *content);
        SavedStateCheck::BringTimesBack(*state, time->utcTime());
        rules = std::make_shared<PlayRules>(state, content, time, std::make_shared<GameAnalyticsDummy>(), _operations);
        return;
    }
    // The game's clock follows the server's.
    clock->SetOffset(serverAhead);
    clock->ResetValidTime();
    // `session` shares `served` and does not copy it. The session's start time set below therefore
    // still reaches the reply, which is encoded after that.
    StartSessionResponsePayload session{.data = served, .serverTime = Base::UtcNow() + serverAhead};
    // A backend counts the time played from the session's start.
    if (!isDown) served->lastSessionStartTime = Base::UtcNow() + serverAhead;
    // When the server is down, all three requests of the start stall, and the protocol has to
    // manage without their replies.
    server.Reply("/auth", isDown ? NoAnswer : LoopbackReply{200, "", {{"token", SessionToken}}});
    server.Reply("/ABTestingResolve", isDown ? NoAnswer : LoopbackReply{200, _variants});
    server.Reply("/startSession", isDown ? NoAnswer : LoopbackReply{200, json->Encode(session)});

    const auto tokens = std::make_shared<Qev::NewTransport::JovTokenContainer>(json);
    const Qev::NewTransport::JovConnection connection{
        server.url(), std::make_shared<Qev::NewTransport::HttpClientAgent>(), json, tokens};
    _online = std::make_shared<JovServerProtocol>(JovServerProtocol::Services{
        .jovAuthenticator = std::make_shared<Qev::NewTransport::JovAuthenticator>(connection, RequestTimeout),
        .jovMessenger =
            std::make_shared<Qev::NewTransport::JovMessenger>(connection, Attempts, PauseBeforeRetry, RequestTimeout),
        .advIdentifier = std::make_shared<AdvertismentIdentifier>(),
        .socialId = std::make_shared<MockSocialId>(),
        .timeContext = time,
        .timeOperations = _operations,
        .locale = [] { return "en"; },
        .platform = "win",
        .reportRefusal = [](const std::exception_ptr&) {},
        .maintenanceHandler = [] {},
    });
    progress = std::make_shared<DeviceProgress>(json, Qev::JSON::MakeKeptLinesCodec(),
                                                MakeOfflinePlayRulesFactory(_operations));
    // Wraps the online protocol. The game talks to this one, which can keep a command on the
    // device through `progress` where the backend does not take it.
    protocol = std::make_shared<DeviceKeepingProtocol>(
        DeviceKeepingProtocol::Services{.backend = _online, .progress = progress, .timeContext = time});
    game = protocol;
    Await(protocol->Authenticate());
    Await(protocol->ABTestingResolve());
    // With the server up, the state has passed through JSON, so it is a separate object from
    // `served`, and the player's changes do not show on the backend by themselves.
    state = Await(protocol->StartSession()).data;
    // As the meta game's start does.
    SavedStateCheck::Mend(*state, *content);
    // Real time and not the loop's, whose clock stands under the test's control and would not show
    // what the replay costs.
    const auto begun = std::chrono::steady_clock::now();
    protocol->ReplayDeviceProgress(state, content);
    replayTime = std::chrono::steady_clock::now() - begun;
    // Follows the replay, so that times written by the replayed commands are covered as well.
    SavedStateCheck::BringTimesBack(*state, time->utcTime());
    rules = std::make_shared<PlayRules>(state, content, time, std::make_shared<GameAnalyticsDummy>(), _operations);
}

// Plays one whole game of the next mission in the last unlocked region, from its start to its
// result. `reputation` is a change for one customer, while `cookies` is the number left after the
// game; without it the result says nothing about cookies.
void KeptPlayer::PlayDay(bool isWin, int coins, int reputation, std::optional<int> cookies) {
    IMissionsRules& missions = rules->missions();
    const MissionRef& mission = missions.GetNextMission(missions.GetLastUnlockedRegion());
    missions.HandleMissionStart(mission);
    Await(game->HandleMissionStart(mission));
    auto stats = std::make_shared<EndGamePlayerStats>();
    stats->statistics = std::make_shared<GameStatisticsForPlayer>();
    stats->coins = coins;
    stats->statistics->servedCustomers.Add("miller", 2);
    stats->reputationChanges.Add("miller", reputation);
    if (cookies) stats->consumableBalance.Add("cookie", *cookies);
    // The count runs on across starts, so no two games of one player share an id.
    const MatchContext match{.matchId = "day-" + std::to_string(++_days)};
    IPlayerMatchmakingRules& matches = rules->playerMatchmaking();
    // Calculated once and given to both the rules and the command, so that the two cannot disagree
    // about the result.
    const GameResultForPlayerPayload result =
        matches.CalculateGameResultForPlayer(match, mission, 0, isWin, {matches.GetScore()}, stats);
    matches.ApplyEndGameResults(match, result);
    // The cast is to a reference, so it throws `std::bad_cast` if the current protocol lacks this
    // interface.
    Await(dynamic_cast<IServerProtocolForOffline&>(*game).ApplyEndGameResults(match, result));
    if (!isWin) {
        rules->tutorial().RegisterFail();
        game->RegisterFail();
    }
}

// Does not ask whether the upgrade is allowed; callers check `CanUpgrade` first, as `PlayDaily`
// does. Like the other actions that use `Await` instead of `Send`, it leaves `served` untouched.
void KeptPlayer::UpgradeDecor(const char* decor) {
    const auto& record = content->Get<DecorRef>(decor);
    rules->decor().Upgrade(record);
    Await(game->UpgradeDecor(record));
}

void KeptPlayer::CollectTips() {
    rules->afkRewards().Consume(false);
    Await(game->CollectAfkRewards(false));
}

// Needs an online start, since `protocol` is empty after an offline one.
void KeptPlayer::DoubleTakings() {
    rules->cva().DoubleLastMatchRewards();
    Await(protocol->DoubleLastMatchRewardsCva());
}

// The player's own coins change only once the command has succeeded, so a failed exchange leaves
// `state` as it was.
bool KeptPlayer::ExchangeForCoins(int64_t coins) {
    const ItemMap items{{"coins", coins}};
    if (!Send(
            "Exchange", [&](IServerProtocol& to) { return to.Exchange(items); },
            [&](IPlayRules& backend) { backend.exchange().Exchange(items); }))
        return false;
    rules->exchange().Exchange(items);
    return true;
}

void KeptPlayer::PurchaseLife() {
    rules->lives().PurchaseLives(1);
    Await(game->PurchaseLives(1));
}

// False either when the price cannot be paid, in which case nothing is sent, or when the command
// fails. In both cases the player's state has not changed.
bool KeptPlayer::BuyChest() {
    const auto& chest = content->Get<StoreItemChestRef>("chest_item");
    if (!rules->inventory().CanTake(chest.price)) return false;
    // As its command carries it.
    chestRolledAt = time->utcTime();
    if (!Send(
            "BuyChest", [&](IServerProtocol& to) { return to.BuyChest(chest); },
            [&](IPlayRules& backend) {
                // Reads the parameters out of the request as the server received it, so the
                // backend's chest follows what the command carried and not a value passed around
                // it.
                Vyx::Portable::Handlers::ZovSimpleServerProtocol(backend).BuyChest(
                    json->Decode<BuyChestParameters>(takenRequest));
            }))
        return false;
    // Uses the time noted before sending. `Send` may move the clock on by time-outs and pauses,
    // and the time read afresh could be another one.
    rules->store().BuyChest(chest, chestRolledAt);
    return true;
}

// Buys a chest and then a pack of coins, each applied to the rules after its command. It sends
// through `protocol`, so it needs an online start.
void KeptPlayer::BuyInStore() {
    // Once the backend, or the device in its place, has taken it.
    const auto& chest = content->Get<StoreItemChestRef>("chest_item");
    Await(protocol->BuyChest(chest));
    rules->store().BuyChest(chest);
    const auto& coins = content->Get<StoreItemSoftCurrencyRef>("coin_pack");
    Await(protocol->BuyScPack(coins));
    rules->store().BuyScPack(coins);
}

void KeptPlayer::GivePoints(const char* customer, int points) {
    const auto& record = content->Get<CustomerRef>(customer);
    rules->customers().ChangeRelationshipPoints(record, points);
    Await(game->Customers_ChangeRelationshipPoints(record, points));
}

void KeptPlayer::UpgradeCustomer(const char* customer) {
    const auto& record = content->Get<CustomerRef>(customer);
    rules->customers().UpgradeRelationshipLevel(record);
    Await(game->UpgradeRelationshipLevel(record));
}

// Goes through two fixed regions and passes over one whose income cannot be claimed now, so
// calling it with nothing to collect does nothing.
void KeptPlayer::CollectIncome() {
    for (const char* region : {"bakery", "harbour"}) {
        const auto& record = content->Get<MissionRegionRef>(region);
        if (rules->missions().CanClaimRegionPersistentReward(record) !=
            CanClaimRegionPersistentRewardCheckFlags::NoError)
            continue;
        rules->missions().ClaimRegionPersistentReward(record);
        Await(game->ClaimRegionPersistentReward(record));
    }
}

// Returns the slots whose claim went through. The rules claim before the command is sent, so a
// slot whose command failed is claimed in `state` and yet missing from the result.
std::vector<int> KeptPlayer::ClaimQuests() {
    std::vector<int> finished;
    for (const auto& slot : state->quests.activeQuests) {
        if (rules->quests().CanClaimRewardForDailyQuest(slot->slotIndex) ==
            CanClaimRewardForDailyQuestCheckFlags::NoError)
            finished.push_back(slot->slotIndex);
    }
    std::vector<int> claimed;
    // The finished slots are gathered first, so that no claim changes the list of quests while it
    // is being walked.
    for (const int slot : finished) {
        rules->quests().ClaimRewardForDailyQuest(slot);
        if (Send(
                "QuestsClaimDailyQuestReward",
                [slot](IServerProtocol& to) { return to.QuestsClaimDailyQuestReward(slot); },
                [slot](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(slot); }))
            claimed.push_back(slot);
    }
    return claimed;
}

// Replaces the quest in the player's state first; false tells only that the command failed, and
// the local replacement stands.
bool KeptPlayer::ReplaceQuest(int slot) {
    rules->quests().ReplaceQuest(slot);
    return Send(
        "QuestsReplaceDailyQuest", [slot](IServerProtocol& to) { return to.QuestsReplaceDailyQuest(slot); },
        [slot](IPlayRules& backend) { backend.quests().ReplaceQuest(slot); });
}

// The delivery names the store's product id, while the rules take the content record. Both sides
// are given the same transaction id.
bool KeptPlayer::TellOfAPurchase(const std::string& transaction) {
    IapNotification delivery;
    delivery.productId = "gems.small";
    delivery.transactionId = transaction;
    rules->iap().Give(content->Get<IapRef>("gem_product"), transaction);
    return Send(
        "ConsumeInAppNotification", [&](IServerProtocol& to) { return to.ConsumeInAppNotification(delivery); },
        [&](IPlayRules& backend) { backend.iap().Give(content->Get<IapRef>("gem_product"), transaction); });
}

// Gathers before claiming, as `ClaimQuests` does, but waits for each command through `Await`, so
// no chosen answer applies to it.
void KeptPlayer::ClaimStoryQuests() {
    std::vector<int> finished;
    for (const auto& slot : state->quests.activeStoryQuests) {
        if (rules->quests().CanClaimRewardForStoryQuest(slot->slotIndex) ==
            CanClaimRewardForStoryQuestCheckFlags::NoError)
            finished.push_back(slot->slotIndex);
    }
    for (const int slot : finished) {
        rules->quests().ClaimRewardForStoryQuest(slot);
        Await(game->QuestsClaimStoryQuestReward(slot));
    }
}

int64_t KeptPlayer::Count(const char* resource) const {
    return rules->persistent().GetCount(content->Get<PersistentRef>(resource));
}

// Empty before the first online start, when there is no `progress`, and while no file has been
// written. `Send` compares this text before and after a command.
std::string KeptPlayer::KeptText() const {
    if (!progress) return {};
    return Base::File::Exists(KeptFile()) ? Base::File::ReadAllText(KeptFile()) : std::string();
}

// Runs the loop until `condition` holds and throws if it does not come to hold. With `isAnswered`
// false the clock is moved on by up to `LongestWait`, so that the pending requests can run into
// their time-outs.
void KeptPlayer::Pump(const std::function<bool()>& condition, bool isAnswered) {
    // Nothing can come back from a server that answers nothing before its time-outs: its requests only wait for them.
    if (isAnswered ? !PumpOnTheLoopsClock(loop, condition) : !AdvanceWhileStalled(loop, server, condition, LongestWait))
        throw Base::TimeoutException("The backend does not answer");
}

template <class T>
T KeptPlayer::Await(const Async::Task<T>& task) {
    // A server that is down answers nothing, so the wait must then move the clock instead of
    // expecting a reply.
    Pump([&] { return task.IsCompleted(); }, !isDown);
    return task.Result();
}

void KeptPlayer::Await(const Async::Task<>& task) {
    Pump([&] { return task.IsCompleted(); }, !isDown);
    task.Result();
}

}  // namespace Testing
