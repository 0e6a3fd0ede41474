#include "backend/device/device_notices.h"

#include <algorithm>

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
    try {
        std::vector<DeviceNotice> notices = _json->Decode<DeviceNotices>(text).notices;
        // Those that no start could have told, as where the preferences were changed by hand, are not.
        std::erase_if(notices, [](const DeviceNotice& notice) {
            return notice.kind < DeviceNotice::Kind::Dropped || notice.kind > DeviceNotice::Kind::SteppedBack ||
                   notice.count < 0;
        });
        return notices;
    } catch (const Base::Exception& failure) {
        Warn("The notices of the changes that the device kept cannot be read: " + failure.message());
        return {};
    }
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
