#pragma once

#include <memory>
#include <string>

#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

enum class NicknameChangeError {
    None,
    TooShort,
    TooLong,
    ProhibitedWords,
    ProhibitedSymbols,
    Whitespaces,
    AlreadyChanged,
    TheSame,
    TooLowLevel,
};

/// What other players may see of a player.
struct PlayerProfile {
    std::string nickname;
};

/// A card shown on a profile.
struct PlayerProfileCard {
    EntityRefId cardRefId;
    int cardLevel = 0;
};

/// The nickname. Its first change is free; each later one uses up a remaining change.
class IPlayerRules {
public:
    /// In UTF-16 code units.
    static constexpr int NICKNAME_LENGTH_MIN = 2;
    static constexpr int NICKNAME_LENGTH_MAX = 15;

    virtual ~IPlayerRules() = default;
    virtual const std::string& GetNickname() const = 0;
    virtual int GetNicknameChangesRemaining() const = 0;
    virtual NicknameChangeError CheckNicknameChange(const std::string& newName) const = 0;
    virtual NicknameChangeError ChangeNickname(const std::string& newName) = 0;
    virtual PlayerProfile GetProfile() const = 0;
    virtual int GetTotalNicknameChangeCount() const = 0;
};

/// Looks countries up by their code, in any letter case.
class ICountryRules {
public:
    static constexpr const char* DEFAULT_COUNTRY_CODE = "O1";

    virtual ~ICountryRules() = default;
    /// An empty or unknown code gives the default country, which is null when the content has none.
    virtual const CountryCodeRef* GetCountryByCode(const std::string& code) const = 0;
};

/// Keeps count of the time played, in whole seconds.
class IAnalyticsRules {
public:
    virtual ~IAnalyticsRules() = default;
    virtual int64_t GetTotalMoneySpent() const = 0;
    virtual int64_t GetTotalTimeInGame() const = 0;
    virtual int64_t GetCurrentSessionTime() const = 0;
    /// In Unix milliseconds.
    virtual int64_t GetSessionStartTime() const = 0;
    virtual void HandleSuspendResume(bool paused) = 0;
    /// Folds the time up to the last request into the total.
    virtual void UpdateTotalTimeInGame() = 0;
};

/// Tests whether the player belongs to a segment.
class IConditionChecker {
public:
    virtual ~IConditionChecker() = default;
    /// An empty id holds; a record that is no segment does not.
    virtual bool CheckConditionByRef(const EntityRefId& condition) const = 0;
};

std::unique_ptr<IPlayerRules> MakePlayerRules(IPlayRules& playRules);
std::unique_ptr<ICountryRules> MakeCountryRules(const IReference& reference);
std::unique_ptr<IAnalyticsRules> MakeAnalyticsRules(IPlayRules& playRules);
std::unique_ptr<IConditionChecker> MakeConditionChecker(IPlayRules& playRules);

}  // namespace Qev::Qaz::Portable
