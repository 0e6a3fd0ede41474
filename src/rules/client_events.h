#pragma once

#include <string>

/// What the client reports to the backend about its matches.
namespace Qev::Qaz::Portable::ClientEvents {

struct MatchAbortedEvent;
struct MatchEndedEvent;
struct MatchStartingEvent;

/// The backend host's sink for client events.
class IClientEventReporter {
public:
    virtual ~IClientEventReporter() = default;
    virtual void reportMatchAborted(const MatchAbortedEvent& event) = 0;
    virtual void reportMatchEnded(const MatchEndedEvent& event) = 0;
    virtual void reportMatchStarting(const MatchStartingEvent& event) = 0;
};

/// An event that knows which operation of the reporter takes it.
struct ClientEvent {
    virtual ~ClientEvent() = default;
    virtual void ReportEvent(IClientEventReporter& reporter) const = 0;
};

/// An event of a match in one server region.
struct MatchEvent : ClientEvent {
    std::string region;
};

struct MatchStartingEvent final : MatchEvent {
    void ReportEvent(IClientEventReporter& reporter) const override { reporter.reportMatchStarting(*this); }
};

struct MatchEndedEvent final : MatchEvent {
    void ReportEvent(IClientEventReporter& reporter) const override { reporter.reportMatchEnded(*this); }
};

enum class AbortReason { Unknown, ServerUnreachable, Disconnected, GameplayError };

struct MatchAbortedEvent final : MatchEvent {
    std::string reason;
    AbortReason code = AbortReason::Unknown;
    std::string gameplayAddress;

    void ReportEvent(IClientEventReporter& reporter) const override { reporter.reportMatchAborted(*this); }
};

}  // namespace Qev::Qaz::Portable::ClientEvents
