/*
 * Puts the meta model behind the interface that a match uses. It keeps no answers of its own, so
 * each reply reflects the model at the time of the call.
 */
#pragma once

#include <memory>

#include "meta/models/missions.h"

namespace Qev::Qaz::Meta {

/// Answers a match's questions about its mission from the meta model.
class GameplayMeta final : public Jub::Meta::Model::IGameplayMeta {
public:
    using MissionRef = Vyx::Portable::Reference::MissionRef;

    explicit GameplayMeta(std::shared_ptr<Jub::Meta::Model::IMetaModel> meta) : _meta(std::move(meta)) {}

    bool CanLeave(const MissionRef& mission) const override;
    bool IsUnlocked(const MissionRef& mission) const override;
    bool CanPayStartPrice(const MissionRef& mission) const override;
    void HandleStart(const MissionRef& mission) override;
    std::shared_ptr<Jub::Meta::Model::IMetaModel> metaModel() const override { return _meta; }

private:
    // Used without a null check, so the constructor must be given a model.
    std::shared_ptr<Jub::Meta::Model::IMetaModel> _meta;
};

}  // namespace Qev::Qaz::Meta
