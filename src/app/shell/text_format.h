#pragma once

#include <cstdint>
#include <string>

#include "base/rx/observable.h"
#include "base/time.h"
#include "foundation/localization/localization.h"

namespace Qev::Qaz::UI {

using Vyx::Localization::ILocalization;
using Vyx::Localization::LocalizedStringId;

/// A count as a short number and, from a million up, a metric suffix.
struct ShortFormat {
    std::string value;
    std::string suffixe;

    /// The suffix is a little smaller.
    std::string ConvertToRichTextStyle() const { return value + "<SIZE=85%>" + suffixe + "<SIZE=100%>"; }
    std::string ConvertToPlainStyle() const { return value + suffixe; }
};

/// Times and counts as the screens show them. A format that the localization lacks is an error.
namespace TextFormatUtils {

/// "2h 5m", "2h" and "2:05:00".
std::string FormatTimeLeftLong(Base::TimeSpan timeleft, const ILocalization& localization);
std::string FormatTimeLeftUnitOnly(Base::TimeSpan timeleft, const ILocalization& localization);
std::string FormatTimeLeftShort(Base::TimeSpan timeleft, const ILocalization& localization);
/// "18 min", "5 h", "5 h 20 min": the greatest unit in words, and the next one where it is not zero.
std::string FormatTimeInWords(Base::TimeSpan span, const ILocalization& localization);
/// Uses the format of the greatest unit that the span has.
std::string FormatTimeLeft(Base::TimeSpan timeleft, const ILocalization& localization, const LocalizedStringId& days,
                           const LocalizedStringId& hours, const LocalizedStringId& minutes,
                           const LocalizedStringId& seconds);
/// Fills in {d}, {h}, {m} and {s}, and {dd}, {hh}, {mm} and {ss} with two digits.
std::string FormatTimeSpan(Base::TimeSpan timeleft, const ILocalization& localization, const LocalizedStringId& fmtLid);

/// "12 345", "1.5M".
ShortFormat FormatCountToShortFormat(int64_t value, const ILocalization& localization);
/// As rich text.
std::string FormatCountToShortFormat(int32_t value, const ILocalization& localization);

}  // namespace TextFormatUtils

/// Each span in the long form.
Rx::Observable<std::string> FormatTimeLeft(const Rx::Observable<Base::TimeSpan>& source,
                                           std::shared_ptr<ILocalization> localization);
/// Each count as short rich text.
Rx::Observable<std::string> ToShortNumericValue(const Rx::Observable<int64_t>& source,
                                                std::shared_ptr<ILocalization> localization);
Rx::Observable<std::string> ToShortNumericValue(const Rx::Observable<int32_t>& source,
                                                std::shared_ptr<ILocalization> localization);

}  // namespace Qev::Qaz::UI
