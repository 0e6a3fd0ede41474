/*
 * Registers the stall's types for reflection and supplies its texts, so that views can find
 * members and phrases by name.
 */
#include "test_view_models.h"

#include "base/reflection/describe.h"

namespace Testing {
namespace {

using namespace Vyx::Localization;

class Phrasebook final : public ILocalizationSource {
public:
    const std::optional<std::string>& localizationResourceName() const override { return _name; }

    std::vector<LocalizationEntry> GetEntriesForLocale(const Locale& locale) override {
        // Any locale other than plain German gets the English texts. The offer puts its two
        // arguments in opposite orders, which shows that they are filled in by name and not by
        // position.
        if (locale == Locale("de", "", ""))
            return {{"BREAD", "", "Brot"}, {"CAKE", "", "Kuchen"}, {"OFFER", "", "{coins} Taler je {ware}"}};
        return {{"BREAD", "", "bread"}, {"CAKE", "", "cake"}, {"OFFER", "", "{ware} for {coins:N0}"}};
    }

private:
    std::optional<std::string> _name;
};

}  // namespace

StallTest::StallTest() {
    DESCRIBE_ENUM("Testing", Oven).CONSTANTS(Cold, Warm, Hot);
    // The purse can be bound only as coins, through the interface, since the field itself is not
    // described.
    DESCRIBE_CLASS("Testing", IStall).PROPERTIES(coins);
    DESCRIBE_CLASS("Testing", StallViewModel)
        .PROPERTIES(name, goal, isFresh, isOpen, canBuy, oven, icon, motto, picture, photo, share, bonus, ware, choice,
                    wares, child)
        .PROPERTIES(buy, absent, pay, close, closed, bump, burst, tooltip)
        .METHODS(Ring, Count, Slide, Pull);
    DESCRIBE_CLASS("Testing", CartViewModel);
    Speak("en");
}

// May be called again in the middle of a test to switch the language, since it sets source and
// locale together.
void StallTest::Speak(const std::string& language) {
    localization->SetSourceAndLocale(Locale(language, "", ""), std::make_shared<Phrasebook>());
}

}  // namespace Testing
