#pragma once

#include <string>
#include <type_traits>

#include "base/errors.h"

namespace Qev::Qaz::Portable {

/// An action was attempted although its check refuses it. The context names the check, the code is its answer.
class RuleException : public Base::Exception {
public:
    explicit RuleException(std::string message, Location where = Location::current());
    RuleException(const std::string& context, int errorCode, Location where = Location::current());
    RuleException(const std::string& context, int errorCode, const std::string& info,
                  Location where = Location::current());

    std::string ToString() const override;
};

/// Tests the answers of checks.
struct CheckFlags {
    /// Whether the two share a bit, or are both "no error".
    template <class Flags>
    static constexpr bool IsFlagExists(Flags flagsValue, std::type_identity_t<Flags> flag) {
        const int value = static_cast<int>(flagsValue);
        const int wanted = static_cast<int>(flag);
        return (value & wanted) != 0 || (value == 0 && wanted == 0);
    }
};

}  // namespace Qev::Qaz::Portable
