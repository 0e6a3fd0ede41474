#pragma once

#include "meta/models/meta_model.h"
#include "support/offline/offline_fixture.h"

namespace Testing {

/// The meta model over the rules and the offline backend of `OfflineTest`.
class ModelsTest : public OfflineTest {
protected:
    ~ModelsTest() override;

    /// Launches the game, again if it runs already, and builds `meta`.
    void Open();
    /// Gives items to both copies of the state, through the save. Call it before `Open`.
    void Grant(const ItemMap& items);

    std::shared_ptr<Qev::Jub::Meta::Model::MetaModel> meta;
    /// Counts the change events since `Open`.
    int changes = 0;

    // Replace any of these before `Open`.
    std::shared_ptr<Qev::Jub::Meta::Model::IPurchaseService> purchases =
        std::make_shared<Qev::Jub::Meta::Model::UnavailablePurchaseService>();
    std::shared_ptr<Qev::Qaz::ITobelSupport> supportDesk;
    Qev::Jub::Meta::Model::AdsVideoLoaderFactory videos;
};

}  // namespace Testing
