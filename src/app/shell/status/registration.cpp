/*
 * Describes the types of the error screen, the loading screen and the run-time properties to
 * reflection, under the names and members given here. A member that is renamed in its class must
 * be renamed here too.
 */
#include "app/shell/status/registration.h"

#include "app/shell/registration.h"
#include "app/shell/status/fatal_error.h"
#include "app/shell/status/loading.h"
#include "app/shell/status/runtime_properties.h"
#include "base/reflection/describe.h"

namespace Qev::Qaz::UI {

void RegisterShellStatusTypes() {
    constexpr auto ns = "Qev.Qaz.UI";
    RegisterShellTypes();
    DESCRIBE_CLASS(ns, FatalErrorViewModel).PROPERTIES(errorDialog, exceptionInfo, developerActions);
    DESCRIBE_CLASS(ns, ExceptionsViewModel).PROPERTIES(text, onClick);
    DESCRIBE_CLASS(ns, LoadingViewModel).PROPERTIES(bytesDownloaded, bytesToDownload, downloading);
    // The namespace is empty because this enum and the properties asset are declared at global
    // scope.
    DESCRIBE_ENUM("", ServerProtocolType).CONSTANTS(Offline, Jov);
    DESCRIBE_CLASS("", RuntimeGameProperties)
        .FIELDS(baseUrl, environmentJson, serverProtocolType, referenceXml, zelkAppId, zelkSecret, adNetworkKey,
                zelkAnalyticUrl);
    DESCRIBE_CLASS("Qev.Qaz", RuntimeGamePropertiesSelectorView).FIELDS(runtimeGamePropertiesList);
}

}  // namespace Qev::Qaz::UI
