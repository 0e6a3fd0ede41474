#pragma once

namespace Qev::Qaz::Portable {

/// Describes the saved state and the backend's packets, with the content records and the match contract.
void RegisterRulesTypes();

}  // namespace Qev::Qaz::Portable

namespace Vyx::Portable::Datapackets {

/// The packets' share of `RegisterRulesTypes`.
void RegisterPacketTypes();

}  // namespace Vyx::Portable::Datapackets
