/*
 * Answers questions about the local player, other players' profiles and countries by passing them
 * on to the shared rules or the backend protocol. Two paths go out and come back: a name change,
 * which the rules take on only after the backend agrees, and a fetch of missing match results,
 * which are saved into the rules. Both end with the context's lifetime and raise the change event
 * when they succeed. The models keep almost no state of their own, so their getters read what the
 * rules or the protocol hold at that moment.
 */
#include "meta/models/players.h"

#include "content/records/config/game_config.h"
#include "engine/device/console.h"
#include "meta/models/model_context.h"
#include "meta/models/story.h"
#include "rules/saved_state_check.h"

namespace Qev::Jub::Meta::Model {
namespace {

class PlayerModel final : public FeatureModel, public IPlayerModel {
public:
    PlayerModel(ContextPtr context, ITutorialModel& tutorial) : FeatureModel(std::move(context)), _tutorial(tutorial) {}

    std::string id() const override { return protocol().playerId(); }
    std::string nickname() const override { return rules().player().GetNickname(); }
    int nicknameChangesRemaining() const override { return rules().player().GetNicknameChangesRemaining(); }
    int totalNicknameChangeCount() const override { return rules().player().GetTotalNicknameChangeCount(); }
    NicknameChangeError CheckNicknameChange(const std::string& newName) const override {
        return rules().player().CheckNicknameChange(newName);
    }

    // The name is taken by value because the coroutine still needs it after the reply, when the
    // caller's string may be gone. A name that the local rules refuse returns here at once and
    // costs no request.
    Async::Task<NicknameChangeError> ChangeNicknameTask(std::string newName) override {
        if (const auto refusal = CheckNicknameChange(newName); refusal != NicknameChangeError::None) co_return refusal;
        const Async::Task<Protocol::ChangePlayerNamePayload> asking =
            Async::WithCancellation(protocol().ChangeNickname(newName), _context->lifetime());
        // Waits for the end without throwing, so that a failure can be looked at first. Any
        // failure not singled out below is rethrown by `Result()`.
        co_await asking.Settled();
        // The player has been told, and the meta game starts again to show what the server made of it.
        if (asking.IsFaulted() && protocol().HasReported(asking.error()))
            throw Base::OperationCanceledException("The answer to the name change has been shown to the player");
        const Protocol::ChangePlayerNamePayload reply = asking.Result();
        // The tutorial and the rules are both brought up to date before the event goes out, as its
        // subscribers run inside `NotifyChanged` and read them there. A refusal by the backend
        // changes nothing and is returned as a value, not thrown.
        if (reply.result == NicknameChangeError::None) {
            rules().player().ChangeNickname(newName);
            _tutorial.OnNicknameChanged();
            _context->NotifyChanged();
        }
        co_return reply.result;
    }

    const std::vector<PlayerMatchRecord>& GetMatchRecords() const override {
        return rules().playerMatchmaking().GetMatchRecords();
    }
    const PlayerMatchRecord& GetMatchRecord(const std::string& raceId) const override {
        return rules().playerMatchmaking().GetMatchRecord(raceId);
    }
    // False for an empty list too, since `all_of` holds when there is nothing to test.
    bool HasMatchRecordsToUpdate() const override {
        return !std::ranges::all_of(GetMatchRecords(), &PlayerMatchRecord::HasResult);
    }
    bool isUpdatingMatchRecords() const override { return _isUpdatingMatchRecords; }

    // A record that has its result never expires, however old it is. The limit itself still counts
    // as waiting: with a timeout of 60 seconds, a record is not expired at exactly 60 and is
    // expired just after.
    bool AwaitMatchResultTimeHasExpired(const std::string& raceId) const override {
        const PlayerMatchRecord& record = GetMatchRecord(raceId);
        const std::chrono::seconds timeout(Base::Deref(rules().configRef().systemConfigRef).awaitMatchResultTimeout);
        return !record.HasResult() && rules().timeContext().utcTime() - record.creationTime > Base::TimeSpan(timeout);
    }

    // Only one fetch runs at a time, and none starts when no result is missing.
    void UpdateMatchRecords() override {
        if (_isUpdatingMatchRecords || !HasMatchRecordsToUpdate()) return;
        _isUpdatingMatchRecords = true;
        const Async::Task<> update = FetchMissingResults();
        // The flag is cleared after a failure as well, or no later call could try again. It is
        // cleared before the event, so that subscribers no longer see an update under way.
        update.OnCompleted([this, update] {
            _isUpdatingMatchRecords = false;
            if (update.IsSucceeded()) _context->NotifyChanged();
        });
    }

private:
    Async::Task<> FetchMissingResults() {
        std::vector<std::string> ids;
        for (const PlayerMatchRecord& record : GetMatchRecords()) {
            if (!record.HasResult()) ids.push_back(record.raceId);
        }
        const auto reply =
            co_await Async::WithCancellation(protocol().GetPlayerMatchRecords(ids), _context->lifetime());
        // The records may have changed during the wait, so each is looked up again and a result
        // already held here is not overwritten. If two ids were asked for and the reply has a
        // result for one, that one is saved and the other stays missing, to be asked for by the
        // next update.
        for (const PlayerMatchRecord& record : reply.records) {
            if (GetMatchRecord(record.raceId).HasResult() || !record.HasResult()) continue;
            rules().playerMatchmaking().SaveMatchResult(record.raceId, *record.result);
        }
    }

    // Held by reference, so the tutorial model must outlive this one.
    ITutorialModel& _tutorial;
    bool _isUpdatingMatchRecords = false;
};

class PlayersModel final : public FeatureModel, public IPlayersModel {
public:
    using FeatureModel::FeatureModel;

    bool IsSelf(const std::string& playerId) const override { return playerId == protocol().playerId(); }
    PlayerProfile GetSelfProfile() const override { return rules().player().GetProfile(); }
    // A reply without a profile is an error for the caller. A nickname out of bounds is not: it is
    // mended in the local copy, each change is logged, and the profile is still returned.
    Async::Task<PlayerProfile> LoadProfile(std::string playerId) override {
        const auto reply = co_await protocol().GetPlayerProfile(playerId);
        if (!reply.profile) throw Base::InvalidDataException("The server sent no profile of the player " + playerId);
        PlayerProfile profile = *reply.profile;
        // Shown as the player's own nickname is, so it keeps to the same bounds.
        for (const std::string& change : Qaz::Portable::SavedStateCheck::MendNickname(profile.nickname)) {
            Engine::Console::LogWarning("The profile of " + playerId + " does not fit the game: " + change);
        }
        co_return profile;
    }
};

class RegionsModel final : public FeatureModel, public IRegionsModel {
public:
    using FeatureModel::FeatureModel;

    const CountryCodeRef* GetRegionByCountryCode(const std::string& countryCode) const override {
        return rules().country().GetCountryByCode(countryCode);
    }
};

}  // namespace

std::unique_ptr<IPlayerModel> MakePlayerModel(ContextPtr context, ITutorialModel& tutorial) {
    return std::make_unique<PlayerModel>(std::move(context), tutorial);
}

std::unique_ptr<IPlayersModel> MakePlayersModel(ContextPtr context) {
    return std::make_unique<PlayersModel>(std::move(context));
}

std::unique_ptr<IRegionsModel> MakeRegionsModel(ContextPtr context) {
    return std::make_unique<RegionsModel>(std::move(context));
}

}  // namespace Qev::Jub::Meta::Model
