#pragma once

#include <string>
#include <vector>

#include "rules/protocol/packets.h"

namespace Qev::Jub::Meta::Protocol {

/// The facts about the server that the current session runs against.
class IServerInfo {
public:
    using Region = Vyx::Portable::Datapackets::StartSessionResponsePayload::Region;

    virtual ~IServerInfo() = default;
    virtual const std::string& jovBuildTag() const = 0;
    virtual const std::string& gpsBuildTag() const = 0;
    virtual const std::vector<Region>& regions() const = 0;
};

/// Takes them from the reply that opened the session.
class ServerInfo final : public IServerInfo {
public:
    explicit ServerInfo(const Vyx::Portable::Datapackets::StartSessionResponsePayload& session)
        : _jovBuildTag(session.jovBuildTag), _gpsBuildTag(session.gpsBuildTag), _regions(session.regions) {}

    const std::string& jovBuildTag() const override { return _jovBuildTag; }
    const std::string& gpsBuildTag() const override { return _gpsBuildTag; }
    const std::vector<Region>& regions() const override { return _regions; }

private:
    std::string _jovBuildTag;
    std::string _gpsBuildTag;
    std::vector<Region> _regions;
};

}  // namespace Qev::Jub::Meta::Protocol
