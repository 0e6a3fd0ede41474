#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/device/device_keeping_protocol.h"
#include "engine/device/folders.h"
#include "foundation/json/json.h"
#include "rules/play_rules.h"
#include "rules/time/time_context.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace Testing {

/// A player of the shop of `RulesContent()` against a backend of the tests that has none of the commands that the
/// device keeps: the game's online protocol, talking to a loopback server that hands out `served` at every start and
/// takes nothing from the player but the quests' days. The meta game's side of each change is played as its models
/// play it: the rule over the game's own state first, then the command. With `isOffline` the same player plays against
/// the backend on the device, which keeps the whole state.
class KeptPlayer {
public:
    using GameState = Qev::Qaz::Portable::GameState;

    /// How the backend answers a command that it offers: it takes it; refuses it; loses it, answering no attempt; or
    /// takes it, and answers the first attempt only after the messenger has given up on it and sent the next.
    enum class Answer { Takes, Refuses, Loses, Late };

    KeptPlayer();
    ~KeptPlayer();

    /// A start as a new process makes it, on the device's clock: a session of `served` by the server's clock, the
    /// kept changes played over it, and `rules` over what the game goes on with. Throws where the server is down, as
    /// the game then tells the player and plays nothing.
    void Start();
    /// Moves the device's clock, and with it the server's.
    void SetTime(Base::DateTime utc);
    void Pass(Base::TimeSpan span) { SetTime(Base::UtcNow() + span); }
    /// The server hands out new quests at its next session, as it does when the game asks it to at a new day: its
    /// rules' draw where it held none.
    void RollQuests();
    /// The backend begins a new game now, as the one on the device does: the state that it hands out is new, with its
    /// daily quests.
    void BeginGame();
    /// Makes a change over `served` as a backend that takes the command does, counting the time played as it does: up
    /// to `at` by its clock, or its now.
    void OnBackend(const std::function<void(Qev::Qaz::Portable::IPlayRules&)>& change,
                   std::optional<Base::DateTime> at = std::nullopt);

    /// Starts the next mission and ends it with `coins` taken, `reputation` given to the miller, and as many cookies
    /// held at the end as `cookies` says, where it says.
    void PlayDay(bool isWin = true, int coins = 120, int reputation = 1, std::optional<int> cookies = std::nullopt);
    void UpgradeDecor(const char* decor);
    void CollectTips();
    /// Doubles the takings of the last day, as the video after a day's result does.
    void DoubleTakings();
    /// Buys `coins` coins with gems, as the exchanger's model does: once the backend, or the device in its place, has
    /// taken the command. Whether either took it.
    bool ExchangeForCoins(int64_t coins);
    void PurchaseLife();
    /// Buys a chest and a pack of coins in the store, with gems, as the store's model does.
    void BuyInStore();
    /// Buys the chest of the shop's store, as the store's model does: once the backend, or the device in its place,
    /// has taken it. A backend that takes it has it in the state that it hands out next, as its handler made it of the
    /// request. Whether it was bought.
    bool BuyChest();
    void GivePoints(const char* customer, int points);
    /// Buys the customer's next friendship level, as the customers' model does.
    void UpgradeCustomer(const char* customer);
    /// Collects the income of each region that has some, as the regions' model does.
    void CollectIncome();
    /// Claims the reward of each daily quest that is finished, as the quests' model does: over the game's state at
    /// once, and then the command. Gives the slots of the claims that the backend, or the device in its place, took.
    std::vector<int> ClaimQuests();
    /// Replaces the daily quest in `slot` with another, as the quests' model does: over the game's state at once, and
    /// then the command, which the device keeps nothing of. Whether the backend took it.
    bool ReplaceQuest(int slot);
    /// Claims the reward of each story quest that is finished, as the quests' model does.
    void ClaimStoryQuests();
    /// Tells the backend of a purchase of gems that the store has given, as the store's model does. Whether it took
    /// the word.
    bool TellOfAPurchase(const std::string& transaction);

    /// The player's count of a persistent resource in the game's state.
    int64_t Count(const char* resource) const;
    std::filesystem::path KeptFile() const { return progress->FilePath(); }
    std::string KeptText() const;

    /// Plays against the backend on the device from the next start on.
    bool isOffline = false;
    /// The server answers no request, from the next start on.
    bool isDown = false;
    /// Drawn for each command that the backend offers, as it is sent; without it the backend takes every one.
    std::function<Answer()> answers;
    /// How many of the commands that the backend offers failed, each of which the game tells the player of.
    int failed = 0;
    /// When the backend took the command sent last, by its clock, where it took it: as its first attempt came, where
    /// it answered that too late.
    std::optional<Base::DateTime> takenAt;
    /// The body of that attempt, which the backend's handler read.
    std::string takenRequest;
    /// The instant that the chest bought last rolled by on the device, which its command carried.
    Base::DateTime chestRolledAt;
    Engine::TemporaryFolders folders;
    VirtualLoop loop;
    std::shared_ptr<Qev::JSON::IJSON> json;
    std::shared_ptr<const Qev::Reference::IReference> content;
    /// How far the server's clock runs ahead of the device's; behind where negative.
    Base::TimeSpan serverAhead;
    /// What the server hands out at the next start.
    std::shared_ptr<GameState> served;
    LoopbackServer server;

    std::shared_ptr<Qev::Qaz::Portable::TrustDeviceTimeContext> clock;
    std::shared_ptr<Qev::Qaz::Portable::TimeContextWrapper> time;
    std::shared_ptr<Qev::Jub::Meta::Protocol::DeviceProgress> progress;
    /// Null while offline.
    std::shared_ptr<Qev::Jub::Meta::Protocol::DeviceKeepingProtocol> protocol;
    /// The protocol that the meta game sends its commands to: `protocol`, or the backend on the device.
    std::shared_ptr<Qev::Jub::Meta::Protocol::IServerProtocol> game;
    std::shared_ptr<GameState> state;
    std::shared_ptr<Qev::Qaz::Portable::IPlayRules> rules;
    /// How long the last start took to read the kept changes and play them again.
    std::chrono::duration<double, std::milli> replayTime{};

private:
    template <class T>
    T Await(const Async::Task<T>& task);
    void Await(const Async::Task<>& task);
    /// Runs the loop until the condition holds, its clock moving on only once nothing else is left to run, or freely
    /// where the server answers nothing. Throws where it does not hold in time.
    void Pump(const std::function<bool()>& condition, bool isAnswered);
    void StartOffline();
    /// Sends a command that the backend offers, which the device keeps where the backend's state refuses it, and makes
    /// it over `served` where the backend takes it. Whether either took it.
    bool Send(const char* name, const std::function<Async::Task<>(Qev::Jub::Meta::Protocol::IServerProtocol&)>& send,
              const std::function<void(Qev::Qaz::Portable::IPlayRules&)>& change);

    std::shared_ptr<const Qev::Qaz::Portable::ITimeOperations> _operations;
    std::shared_ptr<Qev::Jub::Meta::Protocol::IServerProtocol> _online;
    int _days = 0;
    /// How the server answers the command that is being sent.
    Answer _answer = Answer::Takes;
    /// The A/B values that the server resolves, as it sends them.
    std::string _variants;
};

}  // namespace Testing
