/*
 * Makes the consent dialog's settings and view model known to reflection by member name, once the
 * localization types have been registered.
 */
#include "services/sdk/registration.h"

#include "base/reflection/describe.h"
#include "services/sdk/gdpr_view_model.h"

namespace Qev::Qaz {

void RegisterSdkTypes() {
    Vyx::Localization::RegisterLocalizationTypes();

    constexpr auto ns = "Qev.Qaz";
    DESCRIBE_CLASS(ns, GDPRSettings).FIELDS(urlTermOfUse, urlPrivacyPolicy);
    DESCRIBE_CLASS(ns, GDPRViewModel)
        .PROPERTIES(close, closed, ok, buttonPrivacyPolicy, buttonTermOfUse)
        .PROPERTIES(textOk, textTermOfUse, textPrivacyPolicy, textTitle, textBody);
}

}  // namespace Qev::Qaz
