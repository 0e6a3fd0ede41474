/*
 * Runs a behaviour tree service on a virtual loop and counts the ticks of its model, which should
 * come once per frame between start and disposal.
 */
#include "rules/behaviour_tree/service/behaviour_tree_service.h"

#include <gmock/gmock.h>

#include "engine/scene/stage.h"
#include "rules/behaviour_tree/behaviour_tree_model.h"
#include "support/content/content.h"
#include "support/loop/virtual_loop.h"

namespace Qev::BehaviourTree {
namespace {

TEST(BehaviourTreeService, TicksOncePerFrameFromItsStartUntilItsDisposal) {
    Testing::VirtualLoop loop;
    Engine::Stage stage;
    const auto content = Testing::LoadContent("root: !BehaviourTreeAlwaysSuccessNodeRef {treeId: Meta}");
    const auto model = std::make_shared<Model::BehaviourTreeModel>(nullptr, nullptr, Portable::MetaTreeNodes(*content),
                                                                   Model::Nodes::MakeNodeFactories({}));
    int ticks = 0;
    model->OnPreTick([&] { ++ticks; });
    BehaviourTreeService service(model, "BehaviourTreeService");

    loop.Frames(2);
    service.StartBehaviourTree();
    // A second start must not subscribe again: the three frames that follow would then give 6
    // ticks.
    service.StartBehaviourTree();
    loop.Frames(3);
    service.Dispose();
    loop.Frames(2);

    EXPECT_EQ(ticks, 3);
    EXPECT_THAT(stage.rootObjects(), testing::IsEmpty());
    // Disposal is final, so a later start throws instead of ticking a tree that has been let go.
    EXPECT_THROW(service.StartBehaviourTree(), Base::Exception);
}

}  // namespace
}  // namespace Qev::BehaviourTree
