/*
 * Looks a text id up in the game's own English localization, which is built anew for each call.
 */
#include "support/driver/shipped_text.h"

#include "foundation/localization/resources/resources_localization_source.h"

namespace Testing {

std::string ShippedText(std::string_view id) {
    using namespace Vyx::Localization;
    const Localization texts(Locale("en", "", ""), std::make_shared<ResourcesLocalizationSource>("LocaleMap"));
    return texts.GetString(LocalizedStringId(std::string(id)));
}

}  // namespace Testing
