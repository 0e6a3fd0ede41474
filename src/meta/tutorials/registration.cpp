/*
 * Wires the tutorials into the meta scope. The guide gathers the services that the tutorial model
 * and the region-switching sequence work with, while the mission autostart takes the meta model
 * and a mission starter directly. Gifts of reputation go through a delegate that looks its
 * services up at each call.
 */
#include "meta/tutorials/registration.h"

#include "backend/protocol/server_protocol.h"
#include "foundation/di/factories.h"
#include "meta/tutorials/mission_tutorials.h"
#include "meta/tutorials/reward_tutorials.h"
#include "meta/tutorials/tutorial_model.h"
#include "meta/tutorials/upgrade_tutorials.h"
#include "rules/play_rules.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Jub::Meta::Tutorial;
using namespace Vyx::DI;

// The new-shop check may be absent from the scope; left empty, it means that no new shop is due.
Guide MakeGuide(IScope& scope) {
    return {scope.Resolve<IMetaModel>(),           scope.Resolve<IMetaUIModel>(),
            scope.Resolve<IMetaUICallbacks>(),     scope.Resolve<IGameAnalytics>(),
            scope.Resolve<IStoryDialogProvider>(), scope.Resolve<ILocalClientPrefs>(),
            scope.ResolveOrDefault<IsNewShopDue>()};
}

void GiftReputation(const WeakScope& scope, const CustomerRef& customer, int delta) {
    scope->Resolve<IPlayRules>()->customers().ChangeRelationshipPoints(customer, delta);
    const auto protocol = scope->Resolve<Jub::Meta::Protocol::IServerProtocol>();
    // Of a backend that does not know relationships, the device keeps them, as the models do.
    if (protocol->Offers("Customers_ChangeRelationshipPoints"))
        protocol->Customers_ChangeRelationshipPoints(customer, delta).Forget();
    // Notifies once the points have changed here, without waiting for the backend's answer.
    scope->Resolve<IMetaModel>()->NotifyChanged();
}

}  // namespace

void RegisterMetaTutorials(IScopeConfiguration& meta) {
    meta.Register<Guide>(MakeGuide).ReuseScope();
    meta.Register<IMetaTutorialModel>(Construct<MetaTutorialModel, Guide>).ReuseScope();
    RegisterDelegate<GiftReputationToCustomer>(meta, &GiftReputation);
    RegisterFactory<MetaTutorial_MissionAutostartFactory, MetaTutorial_MissionAutostart, IMetaModel, StartMission>(
        meta);
    // The caller passes the gate, region, messages and step; the scope supplies the guide.
    RegisterFactory<SwitchRegionTutorialSequenceFactory, SwitchRegionTutorialSequence, Guide>(meta);
}

}  // namespace Qev::Qaz::UI::Meta
