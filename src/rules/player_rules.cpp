/*
 * Holds four small rules that mostly read the player's state: nickname changes, country lookup,
 * time played and segment conditions. Three of them reach the state through RuleBase, while the
 * country lookup needs only the content. Just the nickname and time rules write, and each does so
 * straight into the shared state, so the result is visible to the other rules at once. The classes
 * are private to this unit and are created by the factory functions at the end.
 */
#include "rules/player_rules.h"

#include <cmath>

#include "base/text.h"
#include "base/utf16.h"
#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {
namespace {

class PlayerRules final : public IPlayerRules, RuleBase {
public:
    explicit PlayerRules(IPlayRules& playRules) : RuleBase(playRules) {}

    const std::string& GetNickname() const override { return state().player.nickName; }
    int GetNicknameChangesRemaining() const override { return state().player.nicknameChangesRemaining; }
    int GetTotalNicknameChangeCount() const override { return state().player.totalNicknameChangeCount; }
    PlayerProfile GetProfile() const override { return {GetNickname()}; }

    // The order decides which error is reported when several apply. With no change remaining the
    // answer is AlreadyChanged whatever the name is, and a single space gives TooShort, since
    // length is tested before blankness.
    NicknameChangeError CheckNicknameChange(const std::string& newName) const override {
        if (GetNicknameChangesRemaining() < 1) return NicknameChangeError::AlreadyChanged;
        if (newName == GetNickname()) return NicknameChangeError::TheSame;
        if (Base::Utf16Length(newName) < NICKNAME_LENGTH_MIN) return NicknameChangeError::TooShort;
        if (Base::Utf16Length(newName) > NICKNAME_LENGTH_MAX) return NicknameChangeError::TooLong;
        if (Base::IsBlank(newName)) return NicknameChangeError::Whitespaces;
        if (HasRestrictedCharacter(newName)) return NicknameChangeError::ProhibitedSymbols;
        return NicknameChangeError::None;
    }

    // Checks again by itself, so a caller need not call CheckNicknameChange first; on an error
    // nothing is changed.
    NicknameChangeError ChangeNickname(const std::string& newName) override {
        const NicknameChangeError error = CheckNicknameChange(newName);
        if (error != NicknameChangeError::None) return error;
        PlayerState& player = state().player;
        player.nickName = newName;
        // Has to read the total before it is raised below. Starting with 1 remaining and 0 made,
        // the first change leaves 1 remaining, the second leaves 0, and the third is refused. The
        // first is free but still needs a remaining change to pass the check.
        if (player.totalNicknameChangeCount >= 1) --player.nicknameChangesRemaining;
        ++player.totalNicknameChangeCount;
        return NicknameChangeError::None;
    }

private:
    // Compares whole code points. A search over the UTF-8 bytes could match a byte that two
    // different characters share. An empty restricted list forbids nothing.
    bool HasRestrictedCharacter(const std::string& name) const {
        const std::string& restricted = config().restrictedChars;
        return Base::ToCodePoints(name).find_first_of(Base::ToCodePoints(restricted)) != std::u32string::npos;
    }
};

class CountryRules final : public ICountryRules {
public:
    // The default is looked up once, through _reference, which must therefore stay declared above
    // _default.
    explicit CountryRules(const IReference& reference) : _reference(reference), _default(Find(DEFAULT_COUNTRY_CODE)) {}

    const CountryCodeRef* GetCountryByCode(const std::string& code) const override {
        const CountryCodeRef* country = code.empty() ? nullptr : Find(code);
        return country ? country : _default;
    }

private:
    const CountryCodeRef* Find(const std::string& code) const {
        const std::string wanted = Base::ToLower(code);
        // A linear scan in which the first match wins if two records differ only in letter case.
        for (const CountryCodeRef* country : _reference.GetAll<CountryCodeRef>()) {
            if (Base::ToLower(country->code) == wanted) return country;
        }
        return nullptr;
    }

    const IReference& _reference;
    const CountryCodeRef* _default;
};

class AnalyticsRules final : public IAnalyticsRules, RuleBase {
public:
    explicit AnalyticsRules(IPlayRules& playRules) : RuleBase(playRules) {}

    int64_t GetTotalMoneySpent() const override { return state().totalMoneySpent; }
    // The stored total covers closed stretches only, so the running session is added on each read.
    int64_t GetTotalTimeInGame() const override { return state().totalTimeInGame + GetCurrentSessionTime(); }
    int64_t GetCurrentSessionTime() const override { return SessionSecondsAt(Now()); }
    int64_t GetSessionStartTime() const override {
        return time().MillisecondsOfUnixEpoch(state().lastSessionStartTime);
    }

    // A pause adds the session to the total but leaves its start alone; only the resume moves the
    // start. The two are meant to alternate. With a start at second 100, a pause at 160 adds 60,
    // and a resume at 300 starts again from there, so the 140 seconds away are not counted.
    void HandleSuspendResume(bool paused) override {
        if (paused) {
            state().totalTimeInGame += GetCurrentSessionTime();
        } else {
            state().lastSessionStartTime = Now();
        }
    }

    void UpdateTotalTimeInGame() override {
        state().totalTimeInGame += SessionSecondsAt(state().lastRequestTime);
        // Moved only after the sum above has used the old start. A second call with the same last
        // request then adds zero.
        state().lastSessionStartTime = state().lastRequestTime;
    }

private:
    int64_t SessionSecondsAt(Base::DateTime instant) const {
        return time().SecondsDifference(instant, state().lastSessionStartTime);
    }
};

bool Compare(int64_t value, CompareOperation operation, int64_t threshold) {
    switch (operation) {
        case CompareOperation::Greater: return value > threshold;
        case CompareOperation::GreaterOrEqualTo: return value >= threshold;
        case CompareOperation::Less: return value < threshold;
        case CompareOperation::LessOrEqualTo: return value <= threshold;
        default: return value == threshold;
    }
}

template <class Segment, class Figure>
bool IsSegmentOf(const EntityRef& record, Figure figure) {
    // As gives null for a record of another type, so the caller can try the segment types in turn.
    // The match is exact: a segment for 3 wins in a row no longer holds at 4.
    const auto* segment = record.As<Segment>();
    return segment && segment->value == figure;
}

class ConditionChecker final : public IConditionChecker, RuleBase {
public:
    explicit ConditionChecker(IPlayRules& playRules) : RuleBase(playRules) {}

    bool CheckConditionByRef(const EntityRefId& condition) const override {
        if (condition.IsNull()) return true;
        const EntityRef& record = reference().Get<EntityRef>(condition);
        if (const auto* average = record.As<AveragePaymentsInPeriodRef>()) return Holds(*average);

        const PlayerGameplayState& matches = state().playerGameplay;
        return IsSegmentOf<WinsInRowSegmentationRef>(record, matches.winsInRow) ||
               IsSegmentOf<LosesInRowSegmentationRef>(record, matches.losesInRow) ||
               IsSegmentOf<TotalMatchesPlayedSegmentationRef>(record, matches.matchNum) ||
               IsSegmentOf<TotalMatchesWonSegmentationRef>(record, matches.totalWinCount) ||
               IsSegmentOf<TotalMatchesLostSegmentationRef>(record, matches.totalLoseCount) ||
               IsSegmentOf<IsPayerSegmentationRef>(record, IsPayer());
    }

private:
    bool IsPayer() const { return state().payments && !state().payments->empty(); }

    bool Holds(const AveragePaymentsInPeriodRef& segment) const {
        if (!IsPayer()) return false;
        // The window slides with the clock, and a payment exactly at the cutoff is already outside
        // it.
        const Base::DateTime cutoff = time().AddMillis(Now(), -time().MillisecondsOfTimespan(segment.period));
        int64_t sum = 0;
        int64_t count = 0;
        for (const PaymentData& payment : *state().payments) {
            if (payment.paymentDate <= cutoff) continue;
            sum += payment.amount;
            ++count;
        }
        // Avoids dividing by zero, and means that a player with no recent payment fails even a
        // Less condition.
        if (count == 0) return false;
        // The threshold goes through single precision like the payments themselves, so that a threshold of 4.99
        // equals a purchase at 4.99; the average stays a whole number of hundredths.
        return Compare(sum / count, segment.operation, Base::ToInt64(std::floor(segment.avgPayment * 100.f)));
    }
};

}  // namespace

std::unique_ptr<IPlayerRules> MakePlayerRules(IPlayRules& playRules) {
    return std::make_unique<PlayerRules>(playRules);
}

// Unlike its neighbours this one takes no play rules. It keeps a reference to the content, which
// has to outlive it.
std::unique_ptr<ICountryRules> MakeCountryRules(const IReference& reference) {
    return std::make_unique<CountryRules>(reference);
}

std::unique_ptr<IAnalyticsRules> MakeAnalyticsRules(IPlayRules& playRules) {
    return std::make_unique<AnalyticsRules>(playRules);
}

std::unique_ptr<IConditionChecker> MakeConditionChecker(IPlayRules& playRules) {
    return std::make_unique<ConditionChecker>(playRules);
}

}  // namespace Qev::Qaz::Portable
