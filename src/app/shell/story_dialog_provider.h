#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "app/shell/story_dialog.h"
#include "base/async/task.h"
#include "match/simulation/contract/func_visitor.h"

namespace Qev::Qaz::UI {

/// Plays the story dialogs whose conditions hold, one at a time.
class IStoryDialogProvider {
public:
    virtual ~IStoryDialogProvider() = default;
    /// Only asks; it queues nothing.
    virtual bool IsDialogsToShowExists() = 0;
    /// Queues a dialog whatever its conditions. Ends when the queue has been played.
    virtual Async::Task<> ShowStoryDialog(const Vyx::Portable::Reference::DialogRef& dialogRef) = 0;
    /// Queues what is due, unless dialogs are playing already. Gives the task of those that play, if any do.
    virtual std::optional<Async::Task<>> TryShowDialog() = 0;
};

/// Tests the condition records of one class.
class IStoryDialogCondition {
public:
    virtual ~IStoryDialogCondition() = default;
    virtual bool Check(const Vyx::Portable::Reference::DialogConditionRef& conditionRef) = 0;
};

/// A condition that is only ever registered for records of class `Record`.
template <class Record>
class StoryDialogCondition : public IStoryDialogCondition {
public:
    bool Check(const Vyx::Portable::Reference::DialogConditionRef& conditionRef) final {
        return Holds(dynamic_cast<const Record&>(conditionRef));
    }

protected:
    virtual bool Holds(const Record& condition) = 0;
};

using IStoryDialogConditions = Game::Simulation::IFuncVisitor<Vyx::Portable::Reference::DialogConditionRef,
                                                              std::shared_ptr<IStoryDialogCondition>>;
/// Fill it with `Register<Record>(condition)`.
using StoryDialogConditions =
    Game::Simulation::FuncVisitor<Vyx::Portable::Reference::DialogConditionRef, std::shared_ptr<IStoryDialogCondition>>;

/// Tests the conditions, keeps the queue, and sees to it that only one show loop runs.
class StoryDialogProviderBase : public WithCompositeDisposable, public IStoryDialogProvider {
public:
    using DialogRef = Vyx::Portable::Reference::DialogRef;

    bool IsDialogsToShowExists() override;
    Async::Task<> ShowStoryDialog(const DialogRef& dialogRef) override;
    std::optional<Async::Task<>> TryShowDialog() override;

protected:
    explicit StoryDialogProviderBase(std::shared_ptr<IStoryDialogConditions> conditionsMap)
        : _conditionsMap(std::move(conditionsMap)) {}

    /// For the subclass's trigger: queues each registered dialog that is due, and starts the loop if none runs.
    void QueueDueDialogs();
    /// Plays the queue until it is empty, taking each dialog out only after it has closed.
    virtual Async::Task<> ShowStoryDialogImpl() = 0;

    /// Those that may still be shown.
    std::vector<const DialogRef*> _dialogRefs;
    std::deque<const DialogRef*> _dialogsQueue;

private:
    bool CheckConditions(const DialogRef& dialogRef) const;

    std::shared_ptr<IStoryDialogConditions> _conditionsMap;
    Async::Task<> _showStoryDialogTask;
};

}  // namespace Qev::Qaz::UI
