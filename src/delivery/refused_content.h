#pragma once

#include <exception>
#include <vector>

// What a start-up did with content that a server served, or failed to serve, and the game could not use.
namespace Qev::Delivery {

/// Why a start-up could not take up served content.
enum class ContentFailure {
    /// The failure is not the content's, nor the content server's: a server that cannot be reached or trusted, a
    /// device whose storage fails, a cancellation. It fails the start.
    None,
    /// The content itself: a damaged file, one of another version, one larger than the game takes, or values that the
    /// game refuses.
    Unusable,
    /// The server answered and did not deliver it: an error status, a redirect that goes round or leads where a
    /// request may not go, an answer that breaks the rules of HTTP, one that breaks off before the file ends, or one
    /// that comes too slowly.
    Undelivered,
};

/// Why taking up served content failed; a wrapper that names the file blames whatever it holds.
ContentFailure ContentFailureOf(const std::exception_ptr& failure);

/// Whether a failure to take up served content lies in the content itself (`ContentFailure::Unusable`).
bool IsRefusedContent(const std::exception_ptr& failure);

/// The refusals of the current start-up, for the player to be told once the shop is open. A part refused twice, as by
/// the client and by a backend on the device that both read the content, is told once.
class RefusedContent {
public:
    enum class Part { Content, Texts };
    /// What stands in for the refused part.
    enum class StandIn { LastKept, Shipped };

    struct Refusal {
        Part part;
        StandIn standIn;
        /// What the player is told of: content that could not be used, or that did not come.
        ContentFailure cause = ContentFailure::Unusable;

        bool operator==(const Refusal&) const = default;
    };

    void Refuse(Refusal refusal);
    /// The refusals in their order, which are then forgotten.
    std::vector<Refusal> Take();

private:
    std::vector<Refusal> _refusals;
};

}  // namespace Qev::Delivery
