#pragma once

// The conditions of story dialogs that ask the meta game. A match uses the first two as well.

#include "app/shell/meta_ui_model.h"
#include "app/shell/root_view_model.h"
#include "app/shell/story_dialog_provider.h"
#include "base/collections.h"
#include "content/records/tutorials/dialog_conditions.h"

namespace Qev::Jub::Meta::Model {
class IMetaModel;
}

namespace Qev::Qaz::UI {

/// Tests one class of record against the meta model. The source file has the rule for each.
template <class Record>
class MetaModelCondition final : public StoryDialogCondition<Record> {
public:
    explicit MetaModelCondition(std::shared_ptr<Jub::Meta::Model::IMetaModel> meta) : _meta(std::move(meta)) {}

private:
    bool Holds(const Record& condition) override;

    std::shared_ptr<Jub::Meta::Model::IMetaModel> _meta;
};

using ConditionDialogsFinished = MetaModelCondition<Vyx::Portable::Reference::DialogConditionDialogsFinishedRef>;
using ConditionMissionFinished = MetaModelCondition<Vyx::Portable::Reference::DialogConditionMissionFinishedRef>;

namespace Meta {

/// Every decor item of a region has reached its last level. Which items a region has never changes, so each region's
/// list is asked for once; the conditions are tested on every change of the meta game.
class ConditionAllDecorsOfRegion final
    : public StoryDialogCondition<Vyx::Portable::Reference::DialogConditionAllDecorsOfRegionRef> {
public:
    explicit ConditionAllDecorsOfRegion(std::shared_ptr<Jub::Meta::Model::IMetaModel> meta) : _meta(std::move(meta)) {}

private:
    bool Holds(const Vyx::Portable::Reference::DialogConditionAllDecorsOfRegionRef& condition) override;

    std::shared_ptr<Jub::Meta::Model::IMetaModel> _meta;
    Base::Map<const Vyx::Portable::Reference::MissionRegionRef*, std::vector<const Vyx::Portable::Reference::DecorRef*>>
        _decorsOfRegion;
};

/// The named tab of the landing screen shows, with no dialog over it and none about to come.
class ConditionPageActive final : public StoryDialogCondition<Vyx::Portable::Reference::DialogConditionPageActiveRef> {
public:
    ConditionPageActive(std::shared_ptr<IMetaUIModel> uiModel, std::shared_ptr<IRootViewModel> root)
        : _uiModel(std::move(uiModel)), _root(std::move(root)) {}

private:
    bool Holds(const Vyx::Portable::Reference::DialogConditionPageActiveRef& condition) override;

    std::shared_ptr<IMetaUIModel> _uiModel;
    std::shared_ptr<IRootViewModel> _root;
};

/// The registry of all the conditions that a dialog of the meta screens may have.
std::shared_ptr<IStoryDialogConditions> MakeMetaStoryConditions(
    const std::shared_ptr<Jub::Meta::Model::IMetaModel>& meta, std::shared_ptr<IMetaUIModel> uiModel,
    std::shared_ptr<IRootViewModel> root);

}  // namespace Meta
}  // namespace Qev::Qaz::UI
