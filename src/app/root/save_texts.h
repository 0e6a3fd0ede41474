#pragma once

#include <string>
#include <utility>
#include <vector>

#include "backend/device/device_progress.h"
#include "backend/offline/offline_server_protocol.h"
#include "foundation/localization/localization.h"

namespace Qev::Qaz::SaveTexts {

namespace Protocol = Jub::Meta::Protocol;
using Vyx::Localization::ILocalization;

/// The ids of a notice's header and body.
std::pair<const char*, const char*> TextsOf(Protocol::SaveNotice::Kind kind);
/// A body takes the time and the days won of the save that goes on, then those of the other save, and the other save's
/// file name.
std::string BodyOf(const ILocalization& texts, const Protocol::SaveNotice& notice);
/// The same, of the way back to a save left that is no longer in the folder, which there is no going back to.
std::string LeftGoneBodyOf(const ILocalization& texts, const Protocol::SaveNotice& notice);

/// Word of several other saves at once: `shown` is the one offered, number `number` of the `playable` ones by most
/// progress, or none where none of them can be played. A body takes the arguments of a notice's body, then the count,
/// the number and the playable ones, and last what is said of those counted that cannot be read, if any.
struct Others {
    size_t count = 0;
    const Protocol::SaveNotice* shown = nullptr;
    size_t number = 0;
    size_t playable = 0;
};
std::string BodyOf(const ILocalization& texts, const Others& others);
/// The list of the saved games in the folder, which the settings lead to: the same arguments, `shown` the player's own
/// save where none of the others can be played.
std::string ListBodyOf(const ILocalization& texts, const Others& others);

/// Why the game stays with the player's own save. It takes what failed.
const char* BodyOf(Protocol::SwitchRefusal::Kind kind);
std::string BodyOf(const ILocalization& texts, const Protocol::SwitchRefusal& refusal);

/// A body of the kept progress takes what was not kept and why, then how many and the file that keeps them aside.
std::pair<const char*, const char*> TextsOf(const Protocol::DeviceNotice& notice);
std::string BodyOf(const ILocalization& texts, const Protocol::DeviceNotice& notice);

}  // namespace Qev::Qaz::SaveTexts
