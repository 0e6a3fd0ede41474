/*
 * Describes the view models of the match HUD to reflection, class by class, with the properties
 * and methods that can be reached by name. The helpers are grouped by where the models appear, and
 * a single public function runs them after the registrations of the libraries below. Nothing is
 * created here and no state is kept in this code. A member left out of these lists still works
 * from C++, but is not described to reflection.
 */
#include "match/hud/registration.h"

#include "app/shell/registration.h"
#include "match/hud/developer/cheat_panels.h"
#include "match/hud/developer/log_panel.h"
#include "match/hud/hud_view_model.h"
#include "match/hud/menus/pause_menu.h"
#include "match/hud/views/hud_view_base.h"
#include "match/presentation/registration.h"
#include "meta/screens/goals/registration.h"

namespace Qev::Qaz::UI::Game {

namespace {

// The lists hold bare identifiers, not strings, so a renamed member has to be renamed here as
// well. Long lists are split over several chained calls on the same class.
void DescribeOverlays() {
    DESCRIBE_CLASS(HudScope, WareItemViewModel).PROPERTIES(icon, isFulfilled, qualityRefId);
    DESCRIBE_CLASS(HudScope, CustomerViewModel)
        .PROPERTIES(desiredItems, displayBuyingData, hasHighQualityDesire, normalizedWaitTime, waitTimerColor)
        .PROPERTIES(fastThreshold, slowThreshold, progressBarEnabled, countdownEnabled)
        .PROPERTIES(highlighted, timerHighlighted, itemsHighlighted, hintEffectEnabled, onOrderRefused, debugInfo)
        .PROPERTIES(debugInfoEnabled);
    DESCRIBE_CLASS(HudScope, FieldSlotViewModel).PROPERTIES(debugInfo, debugInfoEnabled);
    DESCRIBE_CLASS(HudScope, WareDeliveryViewModel).PROPERTIES(icon, ratio);
    // The spelling isHiglighted is the one in use, as is eventHiglighted among the flights;
    // correcting it here alone would break the match with the class.
    DESCRIBE_CLASS(HudScope, ConsumableViewModel)
        .PROPERTIES(tooltip, showTooltip, explainIfEmpty, useConsumable, count, hasStock, icon, fillRatio, canUse,
                    showFill, showIcon, isHiglighted, onRefused);
    DESCRIBE_CLASS(HudScope, ConsumableTooltipViewModel).PROPERTIES(messageLid, isEmpty, isRefused, refusalLid);
}

void DescribeFlights() {
    DESCRIBE_CLASS(HudScope, CustomerServedEventViewModel)
        .PROPERTIES(baseIncome, bonusIncome, tipsIncome, isGenerous, gameplayPaused, eventHiglighted, bonusLabel);
    DESCRIBE_CLASS(HudScope, CustomerReputationChangeEventViewModel).PROPERTIES(reputationDelta);
    DESCRIBE_CLASS(HudScope, IngredientCollectedEventViewModel).PROPERTIES(icon);
    // Has no members listed, so this entry makes just the type itself known.
    DESCRIBE_CLASS(HudScope, IngredientCollectedOnCompletionEventViewModel);
    // Sits under a different scope from its neighbours. Using HudScope here would change the full
    // name that the type is described by.
    DESCRIBE_CLASS("Qev.Jub.UI.Game", GameplayConditionVfxViewModel)
        .PROPERTIES(index, icon, onAnimationStart, onAnimationComplete);
}

void DescribeCounters() {
    DESCRIBE_CLASS(HudScope, PlayerStateViewModel).PROPERTIES(coinsReal, coinsDelayed, playVfxWhenGained);
    // OnAnimationComplete is listed as a method, something to be called, whereas coins and
    // duration are values to be read.
    DESCRIBE_CLASS(HudScope, HUDCoinsAnimationViewModel).PROPERTIES(coins, duration).METHODS(OnAnimationComplete);
    DESCRIBE_CLASS(HudScope, HUDMissionConditionViewModel)
        .PROPERTIES(icon, orderIndex, isConditionUnknown, isConditionDone, isConditionFailed)
        .PROPERTIES(highlighted, specificHighlight, playVfx, onStartAnimationComplete, isIconVisible);
    // Lists just the progress values. The icon and the highlights are described with
    // HUDMissionConditionViewModel above.
    DESCRIBE_CLASS(HudScope, HUDMissionConditionCountableViewModel).PROPERTIES(maxProgress, progress, progressDelayed);
    DESCRIBE_CLASS(HudScope, HUDMissionConditionCountableInvercedViewModel);
    DESCRIBE_CLASS(HudScope, HUDMissionConditionTimerViewModel).PROPERTIES(leftTimeSpan);
}

void DescribeScreens() {
    DESCRIBE_CLASS(HudScope, HUDViewModel)
        .PROPERTIES(showSettings, exitFromGame, skipCompletion, doNothing, displaySettings, powerupsVisible)
        .PROPERTIES(self, customers, fieldSlots, wareDeliveries, consumables, events, missionConditions, conditionsVfx,
                    elements)
        .PROPERTIES(summonHighlighted, coinsHighlighted, powerupsHighlighted, abilityHighlighted)
        .PROPERTIES(customerCountHighlighted, chargeIndicatorHighlighted, showChargeIndicator, chargesEnabled,
                    chargeCount, maxChargeCount)
        .PROPERTIES(deliveryCoolDownFillRatio, isBoardFull, customersInfo, missionComplete, showSkipCompletion)
        .PROPERTIES(hud_coins);
    DESCRIBE_CLASS(HudScope, TutorialMessageViewModel)
        .PROPERTIES(templateName, onTapToContinue, tapToContinueBaseDelay);
    // The menu's restartChosen and closeChosen are absent on purpose of use: they are plain flags
    // for the code that opened the menu, which reads them directly once the player has chosen.
    DESCRIBE_CLASS(HudScope, GameplaySettingsViewModel)
        .PROPERTIES(exit, restart, canExit, isEnableRestart, startPrice, missionAborted, musicToggle, soundToggle,
                    fpsToggle);
}

// The cheat and log panels are described along with everything else, with no condition on the kind
// of build in this code.
void DescribeDeveloperPanels() {
    DESCRIBE_CLASS(HudScope, CheatPaginatorViewModel).PROPERTIES(page).METHODS(onPageDecrease, onPageIncrease);
    DESCRIBE_CLASS(HudScope, CheatGroupViewModel).PROPERTIES(title, onExit, items);
    DESCRIBE_CLASS(HudScope, DropWareDirectlyCheatViewModel)
        .PROPERTIES(selectedWare, selectedWareCategory, selectedCount, spawnWares);
    DESCRIBE_CLASS(HudScope, TriggerSpawnerCheatViewModel).PROPERTIES(selectedSpawner, spawnerName, triggerSpawner);
    DESCRIBE_CLASS(HudScope, MissionConditionCheatViewModel)
        .PROPERTIES(id, type, isForcedCompleted, isForcedFailed, setForcedCompleted, setForcedFailed, setForcedReset);
    DESCRIBE_CLASS(HudScope, LoggerRecordViewModel).PROPERTIES(text).METHODS(OnClick);
    DESCRIBE_CLASS(HudScope, LoggerCollectionViewModel).PROPERTIES(logs).METHODS(HistoryBack);
}

}  // namespace

// The shell, presentation and goal screen types come first, then the view models of this library,
// then its views. Each call runs again whenever this does, so whatever is added here must bear
// being repeated, as the header promises.
void RegisterMatchHudTypes() {
    RegisterShellTypes();
    Views::RegisterMatchPresentationTypes();
    UI::Meta::RegisterGoalScreenTypes();
    DescribeOverlays();
    DescribeFlights();
    DescribeCounters();
    DescribeScreens();
    DescribeDeveloperPanels();
    DescribeMovers();
    DescribeOverlayViews();
    DescribeConditionViews();
    DescribeHudViews();
    DescribeCheatViews();
}

}  // namespace Qev::Qaz::UI::Game
