/*
 * Declares a small value type, a name with a number, and the functions that make one for a given
 * tab, record or single element. An id holds no pointer to what it names and is compared by value,
 * so it can be built anew wherever it is needed instead of being passed around.
 */
#pragma once

#include <cstdint>
#include <string>

#include "content/records/records_fwd.h"

namespace Qev::Qaz::UI::Meta {

// BottomBarTab turns these into numbers by position, from Customers at 0 to Regions at 3, so a new
// order changes the ids.
enum class MainMenuTab { Customers, Home, Quests, Regions };

/// Names an element of the meta screens that a tutorial can point at. It is good for one run, and is never stored.
class UIElementId {
public:
    UIElementId() = default;
    UIElementId(std::string name, int32_t hash) : _name(std::move(name)), _hash(hash) {}

    // Compares name and number, the same two parts that GetHashCode mixes, so equal ids have equal
    // hash codes.
    bool operator==(const UIElementId&) const = default;
    size_t GetHashCode() const;
    std::string ToString() const;

private:
    std::string _name;
    int32_t _hash = 0;
};

/// Every id that the screens and the tutorials share.
namespace UIElementIdFactory {

namespace Ref = Vyx::Portable::Reference;

UIElementId BottomBarTab(MainMenuTab tab);
UIElementId BottomBarBadge(const Ref::BottomBarTabRef& tab);
UIElementId DailyQuest(const Ref::DailyQuestRef& quest);
UIElementId MissionDialog(const Ref::MissionRef& mission);
UIElementId MissionDialogStartButton(const Ref::MissionRef& mission);
UIElementId MissionScreenListItem(const Ref::MissionRef& mission);
UIElementId RecipeScreenCraftButton();
UIElementId CustomerListItem(const Ref::CustomerRef& customer);
UIElementId CustomerUpgradeButton(const Ref::CustomerRef& customer);
UIElementId RegionDecorsButton(const Ref::MissionRegionRef& region);
UIElementId DecorsDialog(const Ref::MissionRegionRef& region);
UIElementId DecorsList(const Ref::MissionRegionRef& region);
UIElementId DecorDialog(const Ref::DecorRef& decor);
UIElementId RegionsListDialog();
UIElementId DecorListItem(const Ref::DecorRef& decor);
UIElementId DecorUpgradeButton(const Ref::DecorRef& decor);
UIElementId DecorListCloseButton();
UIElementId RegionIncomeClaimButton(const Ref::MissionRegionRef& region);
UIElementId Region(const Ref::MissionRegionRef& region);
UIElementId RegionHand(const Ref::MissionRegionRef& region);
UIElementId LandingScreen();
UIElementId CurrencyBar();
UIElementId LivesBar();

}  // namespace UIElementIdFactory
}  // namespace Qev::Qaz::UI::Meta
