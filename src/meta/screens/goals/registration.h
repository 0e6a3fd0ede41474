#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Meta {

/// Describes the view models and views of this library, and of those below it, to reflection. Repeatable.
void RegisterGoalScreenTypes();

/// Adds the rows of mission goals to the meta scope.
void RegisterGoalScreens(Vyx::DI::IScopeConfiguration& meta);

/// Adds `ShowMissionConditions`, `ShowAbortMissionConfirmation` and `ShowRestartMissionConfirmation` to the match
/// scope. They need its `IRootViewModel`, `IGameplayController`, `IReference` and
/// `MissionConditionItemViewModelFactoryDelegate`.
void RegisterMatchDialogs(Vyx::DI::IScopeConfiguration& match);

}  // namespace Qev::Qaz::UI::Meta
