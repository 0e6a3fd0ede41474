/*
 * Checks the behaviour tree from its parts up to the whole: single nodes over leaves with fixed
 * answers, then trees built from records, then the node factories and text converters that the
 * build relies on. The tree tests load records, tick the model and look at what the guide was told
 * through reflection and which node ids were saved. Guide, saved state and sent ids belong to the
 * fixture and outlive a load, so a second load within a test acts as a restart with the earlier
 * progress.
 */
#include <gmock/gmock.h>

#include "base/reflection/describe.h"
#include "base/rx/rx.h"
#include "content/records/behaviour_tree/nodes.h"
#include "rules/behaviour_tree/behaviour_tree_model.h"
#include "support/content/content.h"
#include "support/loop/virtual_loop.h"

namespace Qev::BehaviourTree::Model {
namespace {

using namespace Nodes;
using namespace testing;
using enum BehaviourTreeStatus;

/// Gives a fixed answer.
class Leaf final : public NodeBase {
public:
    explicit Leaf(BehaviourTreeStatus answer, std::string id = "", int order = 0)
        : NodeBase(std::move(id), order), answer(answer) {}
    std::string_view type() const override { return "LEAF"; }

    BehaviourTreeStatus answer;

private:
    BehaviourTreeStatus TickImpl() override { return answer; }
};

/// The node's answer over such children, and how many of them it ticked.
std::pair<BehaviourTreeStatus, int> TickOver(INode&& node, const std::vector<BehaviourTreeStatus>& answers) {
    for (const BehaviourTreeStatus answer : answers) node.AddChild(std::make_shared<Leaf>(answer));
    const BehaviourTreeStatus result = node.Tick();
    // A new leaf has no status until it is ticked, so counting the children with a status shows
    // where the composite stopped.
    return {result, std::ranges::count(node.children(), true, &INode::hasStatus)};
}

TEST(Nodes, CompositesCombineTheAnswersOfTheirChildren) {
    // The running child ends the pass, so the third leaf stays without a status and the count is
    // 2.
    EXPECT_THAT(TickOver(Nodes::Sequence("", 0), {SUCCESS, RUNNING, FAILURE}), Pair(RUNNING, 2));
    EXPECT_THAT(TickOver(Nodes::Sequence("", 0), {}), Pair(SUCCESS, 0));
    EXPECT_THAT(TickOver(Selector("", 0), {FAILURE, SUCCESS, RUNNING}), Pair(SUCCESS, 2));
    EXPECT_THAT(TickOver(Selector("", 0), {FAILURE}), Pair(FAILURE, 1));
    // A limit of zero does not mean that no child is needed: one success and one failure leave the
    // node running, and it takes the failure of both children to fail it.
    EXPECT_THAT(TickOver(Parallel("", 0, 0, 0), {SUCCESS, FAILURE}), Pair(RUNNING, 2));
    EXPECT_THAT(TickOver(Parallel("", 0, 0, 0), {FAILURE, FAILURE}), Pair(FAILURE, 2));
    // With both limits reached in the same tick, success wins. In the next case two successes are
    // asked for and only one is there, so the single failure decides.
    EXPECT_THAT(TickOver(Parallel("", 0, 1, 1), {SUCCESS, FAILURE, RUNNING}), Pair(SUCCESS, 3));
    EXPECT_THAT(TickOver(Parallel("", 0, 2, 1), {SUCCESS, FAILURE, RUNNING}), Pair(FAILURE, 3));
    EXPECT_THAT(TickOver(Inverter("", 0), {SUCCESS}), Pair(FAILURE, 1));
    EXPECT_THAT(TickOver(Inverter("", 0), {RUNNING}), Pair(RUNNING, 1));
    // The child is not ticked at all, hence the count of 0.
    EXPECT_THAT(TickOver(AlwaysSuccess("", 0), {FAILURE}), Pair(SUCCESS, 0));
    // A missing child shows only at the tick; building the inverter without one is accepted.
    EXPECT_THROW(TickOver(Inverter("", 0), {}), Base::Exception);
}

TEST(Nodes, ChildrenKeepTheirOrderAndAreDisposedWithTheParent) {
    Selector parent("", 0);
    // Added out of order on purpose. The equal orders of c and d check that ties keep the order in
    // which they were added.
    for (const auto& [id, order] : {std::pair{"c", 5}, {"a", 1}, {"d", 5}, {"b", 3}}) {
        parent.AddChild(std::make_shared<Leaf>(SUCCESS, id, order));
    }
    std::string ids;
    for (const auto& child : parent.children()) ids += child->id();
    EXPECT_EQ(ids, "abcd");

    parent.Dispose();
    // A second disposal of a node throws, which proves that the parent had already disposed this
    // child.
    EXPECT_THAT([&] { parent.children().back()->Dispose(); },
                ThrowsMessage<Base::Exception>(StrEq("Already disposed")));
}

TEST(Nodes, OnlyChangesAreAnnouncedAndAHandlerAddedMeanwhileHearsThem) {
    Leaf node(SUCCESS);
    int heard = 0;
    Base::Disposable first;
    first = node.OnStatusChanged([&](INode&) {
        // Added in the middle of an announcement, the inner handler still hears that same change,
        // so heard is 1 after the first tick. The check for 0 keeps a later change from adding
        // another.
        if (heard == 0) node.OnStatusChanged([&](INode&) { ++heard; });
    });
    node.Tick();
    // The answer is SUCCESS again, so there is no change to announce.
    node.Tick();
    EXPECT_EQ(heard, 1);
    first.Dispose();
    // Clearing the status counts as a change and brings heard to 2, the second reset changes
    // nothing, and the tick after it makes 3.
    node.ResetStatus();
    node.ResetStatus();
    node.Tick();
    EXPECT_EQ(heard, 3);
    // Unlike many disposables, a status subscription refuses to be disposed twice.
    EXPECT_THROW(first.Dispose(), Base::Exception);
}

struct Till {
    int Total() const { return 12; }
};

// The data source that records reach by paths such as Guide.till.Total. It logs the calls it gets,
// so a test sees both the converted arguments and how often a call was made.
struct Guide {
    void Say(const std::string& text, int times) { said.push_back(Base::Format("{0} x{1}", text, times)); }
    // Takes a value of no fixed type, so the logged type name tells which converter was chosen.
    void Note(Base::Value value) { said.push_back(Base::Format("{0} {1}", value.type().name(), value.ToString())); }
    void Stumble() { throw Base::Exception("ouch"); }
    bool IsReady() const { return isReady; }
    Rx::Observable<> OnDoor(const Reference::EntityRefId& door) const {
        // Doors other than the front one give an empty observable, which the build of a wait node
        // has to refuse.
        return door == "front" ? Rx::Observable<>(bell) : Rx::Observable<>();
    }

    std::vector<std::string> said;
    bool isReady = false;
    Rx::Subject<> bell;
    Till till;
    // Stays null, so that a path leading through it breaks at index 1.
    std::shared_ptr<Till> spareTill;
};

// The fixture is also the protocol that the model saves through, so sent lists the saves that were
// passed on.
class Tree : public Testing::LoopTest, public IBehaviourTreeProtocol {
protected:
    Tree() {
        // Paths in records find members by these descriptions. A member used in a record has to be
        // listed here, or the build fails as it does for Guide.Sing.
        DESCRIBE_CLASS("Tests", Till).METHODS(Total);
        DESCRIBE_CLASS("Tests", Guide)
            .FIELDS(till, spareTill)
            .PROPERTIES(bell)
            .METHODS(Say, Note, Stumble, IsReady, OnDoor);
    }

    void Load(const std::string& nodes) {
        // The old model goes first, while the content that its records were taken from is still
        // there.
        model.reset();
        // The records with an underscore are only patterns for "like" and do not become nodes, and
        // the foreign one belongs to another tree. With no further nodes there is therefore no
        // tree at all.
        content = Testing::LoadContent(R"(
_call: !BehaviourTreeMethodBindNodeRef {treeId: Meta}
_wait: !BehaviourTreeObservableBindNodeRef {treeId: Meta}
_steps: !BehaviourTreeSequenceNodeRef {treeId: Meta}
_once: !BehaviourTreeUntilSuccessedNodeRef {treeId: Meta}
foreign: !BehaviourTreeSequenceNodeRef {treeId: Other}
)" + nodes);
        const ConfigNodes records = Portable::MetaTreeNodes(*content);
        // The protocol pointer shares ownership of the guide but points to the fixture, so
        // releasing it never tries to delete the test object.
        model = std::make_unique<BehaviourTreeModel>(std::make_shared<Portable::BehaviourTreeRules>(records, saved),
                                                     std::shared_ptr<IBehaviourTreeProtocol>(guide, this), records,
                                                     MakeNodeFactories({guide}));
    }

    // Reads the status of the root, so it is meant for loads that have one. A test that loads no
    // nodes ticks the model directly.
    BehaviourTreeStatus Tick() {
        model->Tick();
        return model->tree()->status();
    }

    Async::Task<> SaveBehaviourTree(std::string nodeId) override {
        sent.push_back(nodeId);
        return Async::CompletedTask();
    }

    std::shared_ptr<Guide> guide = std::make_shared<Guide>();
    std::shared_ptr<const Reference::IReference> content;
    Portable::BehaviourTreeState saved;
    std::vector<std::string> sent;
    std::unique_ptr<BehaviourTreeModel> model;
};

TEST_F(Tree, ALessonCallsWaitsSavesAndIsSkippedAfterAReload) {
    const std::string lesson = R"(
lesson: {like: _once, isSavable: true}
steps: {like: _steps, parrentRef: lesson}
await: {like: _wait, parrentRef: steps, order: 2, methodOrPropertyName: Guide.bell}
greeted: {like: _once, parrentRef: steps, order: 1}
greet: {like: _call, parrentRef: greeted, methodName: Guide.Say, invokeParameters: [hello, " 42"]})";
    Load(lesson);
    Tick();
    // The bell has not rung, so the wait fails and the lesson with it. The greeting succeeded on
    // an earlier tick and is not said again.
    EXPECT_EQ(Tick(), FAILURE);
    guide->bell.OnNext();
    EXPECT_EQ(Tick(), SUCCESS);
    // No new bell is needed: once it has succeeded, the lesson keeps its answer without running
    // its children.
    EXPECT_EQ(Tick(), SUCCESS);
    EXPECT_THAT(saved.ids, ElementsAre("lesson"));

    // The saved id is still there, so the new tree succeeds at once, without a bell, a second
    // greeting or another save.
    Load(lesson);
    EXPECT_EQ(Tick(), SUCCESS);
    EXPECT_THAT(guide->said, ElementsAre("hello x42"));
    EXPECT_THAT(sent, ElementsAre("lesson"));
    // The three refusals differ: lesson is saved already, greeted is not marked as savable, and
    // unknown is no node of the tree.
    for (const auto& [id, code] : {std::pair{"lesson", "2"}, {"greeted", "4"}, {"unknown", "1"}}) {
        EXPECT_THAT([&] { model->Save(id); }, ThrowsMessage<Portable::BehaviourTreeRuleException>(
                                                  StrEq(std::string("CanSaveBehaviourTree error code: ") + code)));
    }
}

TEST_F(Tree, AResetNodeMakesAFinishedBranchRunAgain) {
    Load(R"(
steps: {like: _steps}
greeted: {like: _once, parrentRef: steps}
greet: {like: _call, parrentRef: greeted, methodName: Guide.Say, invokeParameters: [hi, 1]}
ready: {like: _call, parrentRef: steps, order: 1, methodName: Guide.IsReady, returnParameter: "TRUE"}
again: !BehaviourTreeResetNodeRef {treeId: Meta, parrentRef: steps, order: 2, resetNodeRef: greeted})");
    // Says hi and then stops at the ready call, which returns false where TRUE is asked for, so
    // the reset is not reached.
    Tick();
    guide->isReady = true;
    Tick();
    // The second tick passes over the finished greeting and only then resets it, so hi is repeated
    // on the third tick and not on this one.
    EXPECT_THAT(guide->said, SizeIs(1));
    Tick();
    EXPECT_THAT(guide->said, SizeIs(2));
}

TEST_F(Tree, ACallComparesItsResultAndTurnsAnErrorIntoFailure) {
    // IsReady returns false here and still succeeds: without a returnParameter the result is not
    // compared, and only an exception makes the call fail.
    const std::pair<const char*, BehaviourTreeStatus> cases[] = {
        {"Guide.till.Total, returnParameter: 12", SUCCESS},
        {"Guide.till.Total, returnParameter: 13", FAILURE},
        {"Guide.IsReady", SUCCESS},
        {"Guide.Stumble", FAILURE},
    };
    for (const auto& [call, expected] : cases) {
        // The text lands inside the braces of the record, which is how a case can bring its own
        // returnParameter along.
        Load(Base::Format("call: {{like: _call, methodName: {0}}}", call));
        EXPECT_EQ(Tick(), expected) << call;
    }
}

TEST_F(Tree, AnUntypedParameterTakesTheFirstConversionThatParses) {
    for (const char* text : {"true", "12", "(1,200.5)", "bun", ""}) {
        Load(Base::Format("call: {{like: _call, methodName: Guide.Note, invokeParameters: ['{0}']}}", text));
        Tick();
    }
    // Bool is tried first, then double, then id, and plain text last. So 12 becomes a double and
    // not an int, and only the empty text, which the others refuse, stays a string.
    EXPECT_THAT(guide->said, ElementsAre("Boolean True", "Double 12", "Double -1200.5", "EntityRefId bun", "String "));
}

TEST_F(Tree, AWaitSucceedsOncePerBurstOfEventsAndNotAfterAnError) {
    Load("await: {like: _wait, methodOrPropertyName: Guide.OnDoor, methodInvokeParameters: [front]}");
    // Rung before any tick, and still counted, because the node subscribes when the tree is built.
    guide->bell.OnNext();
    guide->bell.OnNext();
    EXPECT_EQ(Tick(), SUCCESS);
    // Both rings were used up by the one success before.
    EXPECT_EQ(Tick(), FAILURE);
    guide->bell.OnNext();
    // The error also discards the ring that was still waiting to be noticed.
    guide->bell.OnError(std::make_exception_ptr(Base::Exception()));
    EXPECT_EQ(Tick(), FAILURE);
}

TEST_F(Tree, BadRecordsFailTheBuildWithTheirReason) {
    // Each reason is a part of the expected message. In the second case a and b are parents of
    // each other, so neither can be reached from the root r.
    const std::pair<const char*, const char*> cases[] = {
        {"a: {like: _steps}\nb: {like: _steps}", "multiple utmost-root nodes"},
        {"r: {like: _steps}\na: {like: _steps, parrentRef: b}\nb: {like: _steps, parrentRef: a}", "building failed"},
        {"a: !BehaviourTreeNodeRef {treeId: Meta}", "node factory for node with id 'a'"},
        {"a: {like: _call, methodName: Guide.Say, invokeParameters: [hi, 4x]}", "node with id 'a'"},
        {"a: {like: _call, methodName: Guide.IsReady, returnParameter: maybe}", "node with id 'a'"},
        {"a: {like: _wait, methodOrPropertyName: Guide.OnDoor, methodInvokeParameters: [back]}", "node with id 'a'"},
        {"a: {like: _wait, methodOrPropertyName: Guide.Stumble}", "node with id 'a'"},
        {"a: {like: _call, methodName: Cook.Say}", "dataSource with typeof 'Cook' (path:'Cook.Say')"},
        {"a: {like: _call, methodName: Guide.spareTill.Total}",
         "dataSource by path:'Guide.spareTill.Total' at index 1"},
        {"a: {like: _call, methodName: Guide.Sing}",
         "MethodBindFactory.DeepReflect() >> failed to find method by path:'Guide.Sing' at index 1"},
    };
    // The tree's own refusals, of records that the compiler lets pass or, as the bare class, refuses first.
    const Testing::UncheckedContent unchecked;
    for (const auto& [nodes, reason] : cases) {
        EXPECT_THAT([&] { Load(nodes); }, ThrowsMessage<Base::Exception>(HasSubstr(reason))) << nodes;
    }
}

TEST_F(Tree, EachFactoryMakesTheNodeOfItsOwnRecordsAndNoOther) {
    // Loads no nodes; it is here only for the model that TryCreate asks for.
    Load("");
    // A node of the bare class, which no factory makes.
    const Testing::UncheckedContent unchecked;
    const auto records = Testing::LoadContent(R"(
always: !BehaviourTreeAlwaysSuccessNodeRef {treeId: Meta, order: 1}
invert: !BehaviourTreeInverterNodeRef {treeId: Meta, order: 2}
both: !BehaviourTreeParallelNodeRef {treeId: Meta, order: 3, successedChildrenCount: 2, failedChildrenCount: 1}
again: !BehaviourTreeResetNodeRef {treeId: Meta, order: 4, resetNodeRef: always}
either: !BehaviourTreeSelectorNodeRef {treeId: Meta, order: 5}
steps: !BehaviourTreeSequenceNodeRef {treeId: Meta, order: 6}
once: !BehaviourTreeUntilSuccessedNodeRef {treeId: Meta, order: 7}
plain: !BehaviourTreeNodeRef {treeId: Meta}
)");
    const std::tuple<std::shared_ptr<const INodeFactory>, const char*, std::string_view> cases[] = {
        {std::make_shared<AlwaysSuccessFactory>(), "always", "ALWAYS SUCCESS"},
        {std::make_shared<InverterFactory>(), "invert", "INVERTER"},
        {std::make_shared<ParallelFactory>(), "both", "PARALLEL"},
        {std::make_shared<ResetFactory>(), "again", "RESET"},
        {std::make_shared<SelectorFactory>(), "either", "SELECTOR"},
        {std::make_shared<SequenceFactory>(), "steps", "SEQUENCE"},
        {std::make_shared<UntilSuccessedFactory>(), "once", "UNTIL SUCCESSED"},
    };
    const auto recordOf = [&](const char* id) -> const Portable::IConfigNode& {
        return records->Get<Vyx::Portable::Reference::BehaviourTreeNodeRef>(id);
    };
    // The cases stand in the sequence of the records' order values, which start at 1, so made + 1
    // is the order expected of the node. A new case needs its record numbered to match.
    for (int made = 0; made < std::ssize(cases); ++made) {
        const auto& [factory, id, type] = cases[made];
        const std::shared_ptr<INode> node = factory->TryCreate(*model, recordOf(id));
        ASSERT_TRUE(node) << id;
        EXPECT_EQ(std::tuple(node->type(), node->id(), node->order()), std::tuple(type, id, made + 1));
        // Each factory is offered the record of the next case, with the last one wrapping round to
        // the first, and then the bare record.
        for (const char* other : {std::get<1>(cases[(made + 1) % std::size(cases)]), "plain"}) {
            EXPECT_FALSE(factory->TryCreate(*model, recordOf(other))) << type << " takes " << other;
        }
    }
    const auto parallel = std::get<0>(cases[2])->TryCreate(*model, recordOf("both"));
    // The move only lets the node bind to the parameter; nothing is moved out of it.
    EXPECT_THAT(TickOver(std::move(*parallel), {SUCCESS, FAILURE, RUNNING}), Pair(FAILURE, 3))
        << "two successes are needed, and one failure is enough";
}

TEST(Converters, EachReadsTheTextsOfItsOwnTypeAndNoOther) {
    struct Case {
        std::shared_ptr<const IBehaviourTreeDataConverter> converter;
        const char* text;
        const char* read;  // null when the text is refused
    };
    const auto toBool = std::make_shared<BehaviourTreeStringToBoolConverter>();
    const auto toDouble = std::make_shared<BehaviourTreeStringToDoubleConverter>();
    const auto toId = std::make_shared<BehaviourTreeStringToEntityRefIdConverter>();
    const auto toFloat = std::make_shared<BehaviourTreeStringToFloatConverter>();
    const auto toInt = std::make_shared<BehaviourTreeStringToIntConverter>();
    const auto toLong = std::make_shared<BehaviourTreeStringToLongConverter>();
    const auto toText = std::make_shared<BehaviourTreeStringToStringConverter>();
    // The double cases fix a lenient grammar. The sign may lead, trail or be a pair of
    // parentheses, but only one of these at a time, and one currency sign may stand on either side
    // of the digits. Commas after the first digit are skipped wherever they fall before the
    // decimal point, so "1,,2e1" is 12e1, or 120. The int converter takes no commas and refuses
    // 2147483648, one more than an int32 can hold.
    const Case cases[] = {
        {toBool, " TRUE ", "True"},
        {toBool, "false", "False"},
        {toBool, "yes", nullptr},
        {toBool, "", nullptr},
        {toDouble, "(1,200.5)", "-1200.5"},
        {toDouble, " ¤12 ", "12"},
        {toDouble, "12 ¤", "12"},
        {toDouble, "12-", "-12"},
        {toDouble, "-1.5e3", "-1500"},
        {toDouble, "1.2,5", nullptr},
        {toDouble, "1¤2", nullptr},
        {toDouble, "-¤5", "-5"},
        {toDouble, "¤- 5", "-5"},
        {toDouble, "(¤5)", "-5"},
        {toDouble, "(5¤)", "-5"},
        {toDouble, "5¤-", "-5"},
        {toDouble, "(5 ) ", "-5"},
        {toDouble, "- 5", nullptr},
        {toDouble, "( 5)", nullptr},
        {toDouble, "¤5¤", nullptr},
        {toDouble, "(5)-", nullptr},
        {toDouble, "-5+", nullptr},
        {toDouble, "1,,2e1", "120"},
        {toDouble, ",5", nullptr},
        {toDouble, "-.5", "-0.5"},
        {toDouble, "1e", nullptr},
        {toDouble, " NaN ", "NaN"},
        {toDouble, "(NaN)", nullptr},
        {toFloat, "(2.5¤)", "-2.5"},
        {toDouble, "", nullptr},
        {toId, "bun", "bun"},
        {toId, "", nullptr},
        {toFloat, "2.5", "2.5"},
        {toFloat, "two", nullptr},
        {toInt, " +42 ", "42"},
        {toInt, "2147483648", nullptr},
        {toInt, "1,000", nullptr},
        {toInt, "4x", nullptr},
        {toLong, "2147483648", "2147483648"},
        {toText, "", ""},
        {toText, " a b ", " a b "},
    };
    for (const Case& each : cases) {
        // Asking for the untyped Value lets each converter answer with its own type.
        const std::optional<Base::Value> read = each.converter->TryConvert(each.text, Base::TypeOf<Base::Value>());
        // Compared as optionals, so that a refusal and a text read as empty stay different
        // results.
        EXPECT_EQ(read ? std::optional(read->ToString()) : std::nullopt,
                  each.read ? std::optional<std::string>(each.read) : std::nullopt)
            << each.text;
    }
    EXPECT_TRUE(toInt->TryConvert("7", Base::TypeOf<int32_t>()));
    // The int converter does not offer to widen its result to a long.
    EXPECT_FALSE(toInt->CanConvert(Base::TypeOf<int64_t>()));
    EXPECT_FALSE(toLong->TryConvert("7", Base::TypeOf<int32_t>())) << "a long is not stored in an int";
}

TEST_F(Tree, PreTickJobsRunOnlyWhileThereIsATree) {
    int jobs = 0;
    for (const char* nodes : {"", "a: {like: _steps}"}) {
        Load(nodes);
        model->OnPreTick([&] { ++jobs; });
        model->Tick();
        model->Dispose();
        // Disposing the model twice is allowed, unlike a node, and the tick after it must not run
        // the job again.
        model->Dispose();
        model->Tick();
    }
    // The load without nodes adds nothing, and the other adds one for its single tick before
    // disposal.
    EXPECT_EQ(jobs, 1);
}

}  // namespace
}  // namespace Qev::BehaviourTree::Model
