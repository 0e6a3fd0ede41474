/*
 * Builds the ids by which screens and tutorials agree on an element. Each factory function pairs a
 * name with a number taken from a tab or a record, or with 0, and two ids match when both parts
 * do. Two places that mean the same element must therefore call the same function with the same
 * argument.
 */
#include "app/shell/ui_element_id.h"

#include "base/format.h"
#include "content/records/records.h"

namespace Qev::Qaz::UI::Meta {

// The product is formed first, then XORed. The cast to uint32_t stops a negative _hash from being
// sign-extended, so it changes only the low 32 bits.
size_t UIElementId::GetHashCode() const { return Base::Hash()(_name) * 397 ^ static_cast<uint32_t>(_hash); }

std::string UIElementId::ToString() const { return Base::Format("{0}_{1}", _name, _hash); }

namespace UIElementIdFactory {
namespace {

UIElementId Of(std::string name, const Qev::Reference::EntityRef& record) {
    // The record's id feeds the number, not its address, so two objects with the same id give
    // equal results.
    return {std::move(name), static_cast<int32_t>(record.id.GetHashCode())};
}

// Puts the record id into the name too, so two customers stay apart even if their hashes are
// equal.
UIElementId NamedAfter(const std::string& prefix, const Qev::Reference::EntityRef& record) {
    return Of(Base::Format("{0}_{1}", prefix, record.id), record);
}

}  // namespace

// The number is the tab's place in the enum: Quests gives "BottomBarTab_2" as text.
UIElementId BottomBarTab(MainMenuTab tab) { return {"BottomBarTab", static_cast<int32_t>(tab)}; }
UIElementId BottomBarBadge(const Ref::BottomBarTabRef& tab) { return Of("BottomBarBadge", tab); }
// A quest is told by its record object rather than its id.
UIElementId DailyQuest(const Ref::DailyQuestRef& quest) {
    // The address is hashed, so callers must pass the same object and not a copy.
    return {"DailyQuest", static_cast<int32_t>(std::hash<const void*>()(&quest))};
}
UIElementId MissionDialog(const Ref::MissionRef& mission) { return Of("MissionDialog", mission); }
UIElementId MissionDialogStartButton(const Ref::MissionRef& mission) { return Of("MissionDialogStartButton", mission); }
UIElementId MissionScreenListItem(const Ref::MissionRef& mission) { return Of("MissionScreenListItem", mission); }
UIElementId RegionDecorsButton(const Ref::MissionRegionRef& region) { return Of("RegionDecorButton", region); }
UIElementId DecorsDialog(const Ref::MissionRegionRef& region) { return Of("DecorDialog", region); }
UIElementId DecorsList(const Ref::MissionRegionRef& region) { return Of("DecorList", region); }
UIElementId DecorDialog(const Ref::DecorRef& decor) { return Of("DecorDialog", decor); }
UIElementId DecorListItem(const Ref::DecorRef& decor) { return Of("DecorListItem", decor); }
UIElementId DecorUpgradeButton(const Ref::DecorRef& decor) { return Of("DecorUpgradeButton", decor); }
UIElementId RegionIncomeClaimButton(const Ref::MissionRegionRef& region) { return Of("RegionIncomeClaim", region); }
UIElementId Region(const Ref::MissionRegionRef& region) { return Of("Region", region); }
UIElementId RegionHand(const Ref::MissionRegionRef& region) { return Of("RegionHand", region); }
UIElementId CustomerListItem(const Ref::CustomerRef& customer) { return NamedAfter("CustomerListItem", customer); }
UIElementId CustomerUpgradeButton(const Ref::CustomerRef& customer) {
    return NamedAfter("CustomerUpgradeButton", customer);
}
// The ids from here on take no record; the name alone tells them apart and the number stays 0.
UIElementId RecipeScreenCraftButton() { return {"RecipeScreenCraftButton", 0}; }
UIElementId RegionsListDialog() { return {"RegionsListDialog", 0}; }
UIElementId DecorListCloseButton() { return {"DecorListCloseButton", 0}; }
UIElementId LandingScreen() { return {"LandingScreen", 0}; }
UIElementId CurrencyBar() { return {"CurrencyBar", 0}; }
UIElementId LivesBar() { return {"LivesBar", 0}; }

}  // namespace UIElementIdFactory
}  // namespace Qev::Qaz::UI::Meta
