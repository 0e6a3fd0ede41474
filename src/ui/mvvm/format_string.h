#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/reflection/value.h"

namespace Vyx::RxMvvm {

/// A format with named placeholders, such as "Buy {count} for {price:N0}".
class FormatString {
public:
    FormatString() = default;
    explicit FormatString(std::string_view format);

    /// The text with names.
    const std::string& format() const { return _format; }
    /// The text with each name replaced by the position of its first occurrence.
    const std::string& stringFormat() const { return _stringFormat; }
    /// One element for each occurrence, in text order.
    const std::vector<std::string>& propertyNames() const { return _propertyNames; }
    /// The position of a name, or -1.
    int IndexOf(std::string_view name) const;

    /// Fills the placeholders from one argument for each of `propertyNames()`.
    std::string Apply(std::span<const Base::Value> arguments) const;

    std::string ToString() const { return _format; }
    bool operator==(const FormatString&) const = default;

private:
    std::string _format;
    std::string _stringFormat;
    std::vector<std::string> _propertyNames;
};

/// Fills the numbered placeholders of `pattern`.
std::string FormatValues(std::string_view pattern, std::span<const Base::Value> arguments);

}  // namespace Vyx::RxMvvm
