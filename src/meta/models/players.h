#pragma once

#include "meta/models/models_fwd.h"
#include "rules/game_state.h"
#include "rules/player_rules.h"

namespace Qev::Jub::Meta::Model {

class ITutorialModel;

/// The local player's name and match records.
class IPlayerModel {
public:
    virtual ~IPlayerModel() = default;

    virtual std::string id() const = 0;
    virtual std::string nickname() const = 0;
    virtual int nicknameChangesRemaining() const = 0;
    virtual int totalNicknameChangeCount() const = 0;
    virtual NicknameChangeError CheckNicknameChange(const std::string& newName) const = 0;
    /// The backend decides first, and the name changes here only when it has agreed.
    virtual Async::Task<NicknameChangeError> ChangeNicknameTask(std::string newName) = 0;

    virtual const std::vector<PlayerMatchRecord>& GetMatchRecords() const = 0;
    virtual const PlayerMatchRecord& GetMatchRecord(const std::string& raceId) const = 0;
    virtual bool AwaitMatchResultTimeHasExpired(const std::string& raceId) const = 0;
    virtual bool HasMatchRecordsToUpdate() const = 0;
    virtual bool isUpdatingMatchRecords() const = 0;
    /// Asks the backend for the results that are missing. It returns at once, and fails silently.
    virtual void UpdateMatchRecords() = 0;
};

/// The public profiles of players.
class IPlayersModel {
public:
    virtual ~IPlayersModel() = default;

    virtual bool IsSelf(const std::string& playerId) const = 0;
    virtual Async::Task<PlayerProfile> LoadProfile(std::string playerId) = 0;
    virtual PlayerProfile GetSelfProfile() const = 0;
};

/// Finds countries by their code.
class IRegionsModel {
public:
    virtual ~IRegionsModel() = default;
    virtual const CountryCodeRef* GetRegionByCountryCode(const std::string& countryCode) const = 0;
};

std::unique_ptr<IPlayerModel> MakePlayerModel(ContextPtr context, ITutorialModel& tutorial);
std::unique_ptr<IPlayersModel> MakePlayersModel(ContextPtr context);
std::unique_ptr<IRegionsModel> MakeRegionsModel(ContextPtr context);

}  // namespace Qev::Jub::Meta::Model
