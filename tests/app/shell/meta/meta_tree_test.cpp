/*
 * Builds a behaviour tree from content records and lets it call a real MetaNavigator through
 * member names written in the content. The records of one tree id are collected, node factories
 * are made from the navigator, and each Tick runs the sequence against the navigator's current
 * state. The test changes that state between two ticks and compares the status of the tree.
 */
#include "app/shell/meta_navigator.h"
#include "app/shell/registration.h"
#include "content/records/behaviour_tree/nodes.h"
#include "rules/behaviour_tree/behaviour_tree_model.h"
#include "support/models/models_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace BehaviourTree::Model;
using enum BehaviourTreeStatus;

class MetaTree : public Testing::ModelsTest {
protected:
    MetaTree() { RegisterShellTypes(); }
};

TEST_F(MetaTree, ALessonReachesTheNavigatorByTheNamesOfItsMembers) {
    // The sequence locks the screen, then compares what two getters return, as text, with
    // returnParameter, and last waits for a tap signal. The quotes keep "true" a string in YAML.
    NewPlayer({R"(
lesson: !BehaviourTreeSequenceNodeRef {treeId: Lesson}
lock: !BehaviourTreeMethodBindNodeRef {treeId: Lesson, parrentRef: lesson, order: 1,
                                       methodName: MetaNavigator.LockScreenOverLanding}
locked: !BehaviourTreeMethodBindNodeRef {treeId: Lesson, parrentRef: lesson, order: 2,
                                         methodName: MetaNavigator.IsScreenLocked, returnParameter: "true"}
on_quests: !BehaviourTreeMethodBindNodeRef {treeId: Lesson, parrentRef: lesson, order: 3,
                                            methodName: MetaNavigator.GetSelectedBottomTab, returnParameter: Quests}
tapped: !BehaviourTreeObservableBindNodeRef {treeId: Lesson, parrentRef: lesson, order: 4,
                                             methodOrPropertyName: MetaNavigator.onTapToContinue})"});
    Open();
    const auto navigator =
        std::make_shared<MetaNavigator>(std::make_shared<Root::RootViewModel>(3000), &meta->configRef(), nullptr);
    // The meta composition hands the navigator over as its interface.
    const std::shared_ptr<IMetaUIModel> source = navigator;
    ConfigNodes lesson;
    for (const auto* node : content->GetAll<Vyx::Portable::Reference::BehaviourTreeNodeRef>()) {
        if (node->treeId() == "Lesson") lesson.push_back(node);
    }
    BehaviourTreeModel tree(nullptr, nullptr, lesson, Nodes::MakeNodeFactories({source}));

    tree.Tick();
    // The lock from the first step stays in force although the sequence fails at its third step,
    // where Home is not Quests.
    EXPECT_TRUE(navigator->IsScreenLocked());
    EXPECT_EQ(tree.tree()->status(), FAILURE) << "the home page shows";
    navigator->selectedBottomTab().Set(MainMenuTab::Quests);
    // The signal is raised between the ticks, so the node has to notice it without being ticked at
    // that moment.
    navigator->onTapToContinue().OnNext();
    tree.Tick();
    EXPECT_EQ(tree.tree()->status(), SUCCESS);
    tree.Dispose();
    navigator->Dispose();
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
