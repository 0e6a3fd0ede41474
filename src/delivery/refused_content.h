#pragma once

#include <exception>
#include <vector>

// What a start-up did with content that a server served and the game could not use.
namespace Qev::Delivery {

/// Whether a failure to take up served content lies in the content itself: a damaged file, one of another version, one
/// larger than the game takes, or values that the game refuses. A server that cannot be reached or trusted, an error
/// status, a device whose storage fails and a cancellation are not the content's fault, and are not counted.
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

        bool operator==(const Refusal&) const = default;
    };

    void Refuse(Refusal refusal);
    /// The refusals in their order, which are then forgotten.
    std::vector<Refusal> Take();

private:
    std::vector<Refusal> _refusals;
};

}  // namespace Qev::Delivery
