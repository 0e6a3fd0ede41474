#include "backend/device/device_notices.h"

#include <algorithm>
#include <functional>

#include "base/collections.h"
#include "base/md5.h"
#include "base/reflection/describe.h"
#include "engine/device/preferences.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.DeviceProgress"};
};

void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

/// The notices that the preferences keep for a player.
struct DeviceNotices {
    std::vector<DeviceNotice> notices;
};

/// The texts of the entries of the list of notices, each that the text holds whole: what a text cut short, or damaged
/// elsewhere, still holds. `isWhole` tells whether the text holds the list to its end.
std::vector<std::string_view> EntriesOf(std::string_view text, bool& isWhole) {
    constexpr std::string_view Key = "\"notices\"", Blank = " \t\r\n";
    isWhole = false;
    size_t at = text.find(Key);
    if (at != std::string_view::npos) at = text.find_first_not_of(Blank, at + Key.size());
    if (at == std::string_view::npos || text[at] != ':') return {};
    at = text.find_first_not_of(Blank, at + 1);
    if (at == std::string_view::npos || text[at] != '[') return {};
    std::vector<std::string_view> entries;
    int depth = 0;
    bool isInText = false, isEscaped = false;
    for (size_t begin = ++at; at < text.size(); ++at) {
        const char c = text[at];
        if (isEscaped) {
            isEscaped = false;
        } else if (isInText) {
            isEscaped = c == '\\';
            isInText = c != '"';
        } else if (c == '"') {
            isInText = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        } else if ((c == ',' || c == ']') && depth == 0) {
            if (text.substr(begin, at - begin).find_first_not_of(Blank) != std::string_view::npos)
                entries.push_back(text.substr(begin, at - begin));
            begin = at + 1;
            if (c == ']') {
                isWhole = true;
                break;
            }
        }
    }
    return entries;
}

}  // namespace

void RegisterKeptNoticeTypes() {
    constexpr auto ns = "Qev.Jub.Meta.Protocol";
    DESCRIBE_ENUM(ns, DeviceNotice::Kind).CONSTANTS(Waiting, Dropped, Unreadable, SteppedBack);
    DESCRIBE_STRUCT(ns, DeviceNotice).FIELDS(kind, command, lidWhy, count, file, of);
    DESCRIBE_STRUCT(ns, DeviceNotices).FIELDS(notices);
}

void KeptNotices::BeginStart(const std::string& playerId) {
    _playerId = playerId;
    _waiting.clear();
    _lost.clear();
}

void KeptNotices::Gather(std::vector<DeviceNotice>& notices, DeviceNotice notice) {
    // Copies kept aside are told each with its file.
    for (DeviceNotice& told : notices) {
        if (told.kind == notice.kind && told.command == notice.command && told.lidWhy == notice.lidWhy &&
            told.file.empty() && notice.file.empty() && told.count > 0 && notice.count > 0) {
            told.count += notice.count;
            return;
        }
    }
    notices.push_back(std::move(notice));
}

void KeptNotices::Tell(DeviceNotice notice) {
    Gather(notice.kind == DeviceNotice::Kind::Waiting ? _waiting : _lost, std::move(notice));
}

void KeptNotices::Store(const std::string& read) {
    if (_lost.empty()) return;
    // What is lost is told until the player has read it, though the start may end first.
    std::vector<DeviceNotice> due = Stored();
    for (DeviceNotice& notice : _lost) {
        notice.of = read;
        const bool isTold =
            std::ranges::any_of(due, [&](const DeviceNotice& told) { return told == notice && told.of == notice.of; });
        if (!isTold) due.push_back(std::move(notice));
    }
    _lost.clear();
    Write(due);
}

std::vector<DeviceNotice> KeptNotices::Due() const {
    std::vector<DeviceNotice> due = _waiting;
    std::ranges::move(Stored(), std::back_inserter(due));
    due.insert(due.end(), _lost.begin(), _lost.end());
    return due;
}

void KeptNotices::Read(const DeviceNotice& notice) {
    if (notice.kind == DeviceNotice::Kind::Waiting) {
        std::erase(_waiting, notice);
        return;
    }
    if (const auto read = std::ranges::find(_lost, notice); read != _lost.end()) return void(_lost.erase(read));
    std::vector<DeviceNotice> due = Stored();
    if (const auto read = std::ranges::find(due, notice); read != due.end()) due.erase(read);
    Write(due);
}

std::string KeptNotices::DueKey() const { return std::string(DueNoticesKey) + "_" + Base::Md5Hex(_playerId); }

std::vector<DeviceNotice> KeptNotices::Stored() const {
    const std::string text = Engine::Preferences::GetString(DueKey());
    if (text.empty()) return {};
    // Those that no start could have told, as where the preferences were changed by hand, cannot be told either.
    const auto isToldOf = [](const DeviceNotice& notice) {
        return notice.kind >= DeviceNotice::Kind::Dropped && notice.kind <= DeviceNotice::Kind::SteppedBack &&
               notice.count >= 0;
    };
    // A codec that reads what it can may find no notices in a text of none of them.
    bool isWhole = false;
    const std::vector<std::string_view> entries = EntriesOf(text, isWhole);
    std::vector<DeviceNotice> notices;
    bool isLost = !isWhole;
    try {
        notices = _json->Decode<DeviceNotices>(text).notices;
        isLost = isLost || notices.size() != entries.size();
    } catch (const Base::Exception& failure) {
        Warn("The notices of the changes that the device kept cannot be read: " + failure.message());
        // Each that can be read on its own is told still.
        isLost = true;
        notices.clear();
        for (const std::string_view entry : entries) {
            try {
                notices.push_back(_json->Decode<DeviceNotice>(entry));
            } catch (const Base::Exception&) {
            }
        }
    }
    isLost = std::erase_if(notices, std::not_fn(isToldOf)) > 0 || isLost;
    // What those that are lost told is not known: that what the player did may be missing, as a file damaged after
    // its last lines says. Once, until read, as those that could be read: the next write keeps it among them.
    const DeviceNotice lost{.kind = DeviceNotice::Kind::SteppedBack, .count = 0};
    if (isLost && !Base::Contains(notices, lost)) notices.push_back(lost);
    return notices;
}

void KeptNotices::Write(const std::vector<DeviceNotice>& notices) const {
    try {
        Engine::Preferences::SetString(DueKey(), notices.empty() ? "" : _json->Encode(DeviceNotices{notices}));
        Engine::Preferences::Save();
    } catch (const Base::Exception& failure) {
        Warn("The notices of the changes that the device kept cannot be stored: " + failure.message());
    }
}

}  // namespace Qev::Jub::Meta::Protocol
