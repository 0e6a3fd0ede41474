/*
 * Turns a save's text into a game state or, where that fails, into the few figures that can still
 * be picked out of its JSON. Times are first clamped in the text itself, then the text is decoded
 * strictly, and decoded again with numbers brought to the nearest fit only if a format error was
 * thrown. The summary of a text falls back to untyped members once that whole path has thrown. The
 * comparisons at the end count an absent figure as zero, so they also work on damaged saves.
 */
#include "backend/offline/save_summary.h"

#include <algorithm>
#include <regex>

#include "base/errors.h"
#include "base/numeric.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "foundation/json/json.h"
#include "rules/game_state.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

/// Bound, as no count of the game comes near it and a sum must not overflow.
constexpr int64_t MaxWins = 1'000'000;

template <class T>
std::optional<T> MemberOf(const JSON::UntypedMap& members, std::string_view name) {
    const Base::Value* member = members.Find(Base::Value::From(std::string(name)));
    // A member of another type counts as absent, so one damaged figure leaves the others readable.
    const T* value = member ? member->TryGet<T>() : nullptr;
    return value ? std::optional(*value) : std::nullopt;
}

/// The days won in all shops, by the wins that a save records for each.
int WinsIn(const JSON::UntypedMap& regions) {
    int64_t total = 0;
    for (const auto& [region, wins] : regions) {
        // What is no whole number, or is not above zero, adds nothing: wins of 3, -2 and "x" give
        // 3.
        if (const int64_t* count = wins.TryGet<int64_t>(); count && *count > 0) {
            total = std::min<int64_t>(total + *count, MaxWins);
        }
    }
    return static_cast<int>(total);
}

/// The names under which a save keeps times, in milliseconds since 1970.
constexpr std::string_view TimeNames =
    "immortalityStamp|timeNextRequest|creationTime|lastSessionStartTime|lastRequestTime|timeLastEpicRequest|"
    "lastDonationTime|dayTime|finishTime|lastQuestsResetTime|firstConsumeTime|lastAfkRewardsConsumeTime|activateTime|"
    "startTime|createTime|lastConsumeTime|paymentDate";

/// The text with each time that lies beyond the calendar brought to its nearest end, where any does; none where none
/// does. The rules bring a timer within their own reach once the state is read.
std::optional<std::string> WithTimesInCalendar(const std::string& text) {
    // Group 3 is the number alone, so the name and the spacing outlive a mend. A quoted or null
    // value does not match and stays as it is.
    static const std::regex time(Base::Format(R"re("({0})"(\s*:\s*)(-?[0-9][0-9.eE+\-]*))re", TimeNames));
    static const int64_t first = Base::DateTime::MinValue().WithKind(Base::DateTimeKind::Utc).ToUnixMilliseconds();
    static const int64_t last = Base::DateTime::MaxValue().WithKind(Base::DateTimeKind::Utc).ToUnixMilliseconds();
    std::string mended;
    bool isMended = false;
    auto from = text.cbegin();
    for (auto match = std::sregex_iterator(text.begin(), text.end(), time); match != std::sregex_iterator(); ++match) {
        const std::string number = (*match)[3].str();
        const std::optional<int64_t> whole = Base::TryParse<int64_t>(number);
        // Digits too many for an int64_t, such as 99999999999999999999, are weighed as a double,
        // here about 1e20, which lies past the end and is replaced by `last`.
        const double value = whole ? static_cast<double>(*whole) : std::strtod(number.c_str(), nullptr);
        if (whole && *whole >= first && *whole <= last) continue;
        if (!whole && value >= static_cast<double>(first) && value <= static_cast<double>(last)) continue;
        // Copies everything since the last mend, including the times in range that were passed
        // over, up to this number; `from` then skips the number itself.
        mended.append(from, (*match)[3].first);
        // Out of range, the sign alone tells which end was passed, as zero lies within the
        // calendar.
        mended += Base::ToText(value < 0 ? first : last);
        from = (*match)[3].second;
        isMended = true;
    }
    if (!isMended) return std::nullopt;
    mended.append(from, text.cend());
    return mended;
}

/// The numbers of a version such as "1.12.0"; none for a text that is not one.
std::vector<int> NumbersOf(std::string_view version) {
    std::vector<int> numbers;
    for (const std::string& part : Base::Split(version, ".")) {
        const std::optional<int> number = Base::TryParse<int>(part);
        // One bad part voids the whole text: "1.12.0" gives 1, 12, 0, while "1.x" gives none
        // rather than 1.
        if (!number || *number < 0) return {};
        numbers.push_back(*number);
    }
    return numbers;
}

}  // namespace

std::shared_ptr<Qaz::Portable::GameState> SaveSummary::ReadState(JSON::IJSON& json, const std::string& text,
                                                                 std::vector<std::string>* changes) {
    using Qaz::Portable::GameState;
    const auto tell = [&](const char* change) {
        if (changes) changes->emplace_back(change);
    };
    const std::optional<std::string> inCalendar = WithTimesInCalendar(text);
    if (inCalendar) tell("holds a time beyond the calendar, which is brought to its end");
    // Refers to one of two strings without a copy, so `inCalendar` must live until the last
    // decode.
    const std::string& read = inCalendar ? *inCalendar : text;
    std::shared_ptr<GameState> state;
    try {
        state = json.Decode<std::shared_ptr<GameState>>(read);
    } catch (const Base::FormatException&) {
        // Told only after this decode succeeds, as it may throw too; that exception goes to the
        // caller.
        state = json.Decode<std::shared_ptr<GameState>>(read, JSON::NumberFit::Nearest);
        tell("holds a number beyond its field, which is brought within it");
    }
    if (!state) throw Base::InvalidDataException("The save holds no game state");
    return state;
}

SaveSummary SaveSummary::Of(JSON::IJSON& json, const std::string& text) {
    try {
        return Of(*ReadState(json, text));
    } catch (const Base::Exception&) {
        // Damaged, but its figures may still be read.
    }
    Base::Value decoded;
    try {
        // Decodes the text as it stands, without clamping, so the times returned from here on may
        // lie beyond the calendar. `isWhole` stays false.
        decoded = json.Decode(text);
    } catch (const Base::Exception&) {
        return {};
    }
    const auto* members = decoded.TryGet<JSON::UntypedMap>();
    if (!members) return {};
    const std::optional<JSON::UntypedMap> regions = MemberOf<JSON::UntypedMap>(*members, "regions");
    return {
        .version = MemberOf<std::string>(*members, "version"),
        .creationTime = MemberOf<int64_t>(*members, "creationTime"),
        .lastRequestTime = MemberOf<int64_t>(*members, "lastRequestTime"),
        .totalTimeInGame = MemberOf<int64_t>(*members, "totalTimeInGame"),
        .wins = regions ? std::optional(WinsIn(*regions)) : std::nullopt,
    };
}

SaveSummary SaveSummary::Of(const Qaz::Portable::GameState& state) {
    int64_t wins = 0;
    // The sum is held in 64 bits and capped at each step, so the cap plus the largest int still
    // fits. A negative count adds nothing, as in `WinsIn`.
    for (const auto& [region, count] : state.regions) wins = std::min<int64_t>(wins + std::max(count, 0), MaxWins);
    return {
        .version = state.version,
        .creationTime = state.creationTime.ToUnixMilliseconds(),
        .lastRequestTime = state.lastRequestTime.ToUnixMilliseconds(),
        .totalTimeInGame = state.totalTimeInGame,
        .wins = static_cast<int>(wins),
        .isWhole = true,
    };
}

bool SaveSummary::IsNewerVersion(const std::optional<std::string>& version) {
    if (!version) return false;
    const std::vector<int> numbers = NumbersOf(*version);
    // Compared number by number, so 1.12 is newer than 1.9, which a comparison of texts would
    // deny. With equal beginnings the longer one is newer: 1.12.0 comes after 1.12.
    return !numbers.empty() && numbers > NumbersOf(Engine::Application::Version);
}

bool SaveSummary::IsAheadOf(const SaveSummary& other) const {
    // Either figure is enough, so two saves can each be ahead of the other: 5 wins and 10 played
    // against 3 wins and 20.
    return wins.value_or(0) > other.wins.value_or(0) || totalTimeInGame.value_or(0) > other.totalTimeInGame.value_or(0);
}

}  // namespace Qev::Jub::Meta::Protocol
