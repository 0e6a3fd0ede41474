/*
 * Drives the cheat panel through its views and view models, and checks how parameter values are
 * edited, stored and converted to text. A provider's cheats go into a view tree, the tree view
 * model wraps its nodes, and each parameter gets an editor that keeps its text in the preferences
 * under the command's path. Opening the panel again stands for a restart, so what is still there
 * afterwards must have come from the stored preferences. The types must be registered before a
 * panel is shown, which the fixture does in its constructor.
 */
#include <gmock/gmock.h>

#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/device/preferences.h"
#include "engine/ui/input_field.h"
#include "services/cheats/cheats_scope.h"
#include "services/cheats/panel/cheats_mvvm_scope.h"
#include "services/cheats/panel/registration.h"
#include "support/content/content.h"
#include "support/views/view_fixture.h"

namespace {

using namespace Qev::Cheats;
using namespace Qev::Cheats::Mvvm;
using Base::Value;
using Vyx::Portable::Reference::CurrencyRef;

struct Provider : ICheatItemProvider {
    // The property keeps its last list and gives it to later subscribers, so the cheats can be set
    // before the panel is built.
    Rx::Observable<CheatItems> items() const override { return offered; }
    Rx::Property<CheatItems> offered;
};

/// What a stream that answers at once says now.
template <class T>
T Now(const Rx::Observable<T>& stream) {
    // The subscription ends at once, so a stream that does not answer during Subscribe leaves this
    // empty and value() throws.
    std::optional<T> seen;
    stream.Subscribe([&](const T& value) { seen = value; }).Dispose();
    return seen.value();
}

class CheatPanel : public Testing::ViewTest {
protected:
    CheatPanel() { RegisterCheatPanelTypes(); }
    // The panel is closed here, while the application of the base class and the members are still
    // alive.
    ~CheatPanel() override { run.Dispose(); }

    /// Starts over with nothing but the preferences on disk.
    void Open(CheatItems items) {
        // Clear closes the previous panel but leaves the collection usable for the next one, where
        // Dispose would end it for good. Closing comes first so that the old panel does not react
        // to the new list.
        run.Clear();
        // Saving before reloading carries over what the last panel stored; everything held merely
        // in memory has to be built anew.
        Engine::Preferences::Save();
        Engine::Preferences::Reload();
        provider->offered.Set(std::move(items));
        const auto cheats = CheatsScopeBuilder().Build(provider);
        const auto scope = CheatsMvvmScopeBuilder().Build(content);
        panel = scope->treeViewModelFactory()(cheats->viewTree());
        // The view comes first, followed by what it rests on: its view model, then the two scopes.
        run.Add(Base::Disposable::Combine({Show(panel), panel, scope, cheats}));
        app.Frames();
    }

    // Builds the editor of a single parameter n on the command b in the folder a, so its text is
    // stored under cheats.a.b.n. Tests can place a text there beforehand to act as an earlier run.
    // The result is null if the view model made is not derived from BaseCheatParamViewModel.
    template <class T>
    std::shared_ptr<BaseCheatParamViewModel> EditorOf(T defaultValue, std::vector<T> options = {}) {
        const auto command = CheatBuilder().Configure("b", "a").AddParam("n", defaultValue, options).Build([](T) {});
        const CheatParamContext context{command, 0, converter, std::make_shared<CheatPrefs>()};
        return std::dynamic_pointer_cast<BaseCheatParamViewModel>(MakeParamViewModel(context, *content));
    }

    // The field is emptied first so that the typed text replaces the old one, and the tap gives it
    // the focus that typing needs.
    void Retype(std::string_view text) {
        app.Find("Input").GetComponent<Engine::InputField>()->SetText("");
        app.Tap("Input");
        app.Type(text);
    }

    // The coins are listed before the gems. A currency parameter without a default falls to the
    // coins, whereas a default of gems can be told from that first choice.
    std::shared_ptr<const Qev::Reference::IReference> content =
        Testing::LoadContent("coins: !CurrencyRef\ngems: !CurrencyRef\nbun: !WareRef");
    std::shared_ptr<ICheatTypeConverter> converter = std::make_shared<CheatTypeConverter>(content);
    std::shared_ptr<Provider> provider = std::make_shared<Provider>();
    std::shared_ptr<CheatTreeViewModel> panel;
    Base::CompositeDisposable run;
};

TEST_F(CheatPanel, ACheatIsFoundEditedRunAndBookmarkedAndIsStillSoAfterARestart) {
    std::vector<std::string> given;
    // The same function writes the info line and records each run, so the shown text can be
    // compared with what was run. It reads the currency's id and thus needs a currency to have
    // been chosen for the null default.
    const auto describe = [](int amount, bool isDoubled, const CurrencyRef* currency) {
        return Base::Format("{0} {1}", isDoubled ? 2 * amount : amount, currency->id);
    };
    const CheatItems items = {CheatBuilder()
                                  .Configure("Give", "Economy")
                                  .AddParam("amount", 100)
                                  .AddParam("doubled", false)
                                  .AddParam<const CurrencyRef*>("currency", nullptr)
                                  .WithUserInfo(describe)
                                  .BuildCommand([&](auto... values) { given.push_back(describe(values...)); }),
                              CheatBuilder().Configure("Win", "Match").BuildCommand([] {})};
    Open(items);
    app.Tap("OpenFolder");
    EXPECT_EQ(app.TextOf("Path"), "root.Economy");
    app.Tap("Expand");
    EXPECT_EQ(app.TextOf("Info"), "100 coins");

    // A lone minus is not a number. The info keeps to the last valid amount and Run does nothing,
    // so the list of runs below has one entry.
    Retype("-");
    app.Tap("Run");
    EXPECT_EQ(app.TextOf("Info"), "100 coins");
    Retype("25");
    // Doubling turns the typed 25 into 50, both in the run and in the info.
    app.Tap("Toggle");
    app.Tap("Run");
    app.Tap("Bookmark");
    EXPECT_THAT(given, testing::ElementsAre("50 coins"));

    // After the restart nothing is typed or toggled again: the 50 coins and the bookmark come from
    // the preferences.
    Open(items);
    app.Tap("AsList");
    EXPECT_EQ(panel->listNodes()->Count(), 2);
    app.Tap("OnlyBookmarks");
    EXPECT_EQ(panel->listNodes()->Count(), 1);
    app.Tap("Expand");
    EXPECT_EQ(app.TextOf("Info"), "50 coins");

    // An empty list from the provider empties the open panel too.
    provider->offered.Set({});
    EXPECT_EQ(panel->listNodes()->Count(), 0);
}

TEST_F(CheatPanel, NodesLiveOnAcrossModesAndTheCurrentNodeOnlyAcrossSelections) {
    Open({CheatBuilder().Configure("Quit", "").BuildCommand([] {}),
          CheatBuilder().Configure("Win", "Match.Day").BuildCommand([] {})});
    // Finds a node of the current listing by its name and gives null if it is not shown. Nodes are
    // compared by pointer afterwards, which tells whether the same object lives on.
    const auto listed = [this](const std::string& name) -> CheatTreeNodePtr {
        for (int i = 0; i < panel->listNodes()->Count(); ++i) {
            const CheatTreeNodePtr node = panel->listNodes()->At(i);
            if (Now(node->name()) == name) return node;
        }
        return nullptr;
    };
    const CheatTreeNodePtr quit = listed("Quit");
    ASSERT_TRUE(quit && listed("Match"));
    // The flat list shows commands and no folders: Match disappears, and Win turns up although it
    // lies two folders deep.
    panel->toggleDisplayAsList.Execute();
    EXPECT_EQ(listed("Quit"), quit);
    EXPECT_EQ(listed("Match"), nullptr);
    ASSERT_NE(listed("Win"), nullptr);

    panel->toggleDisplayAsList.Execute();
    EXPECT_EQ(listed("Quit"), quit);
    const CheatTreeNodePtr home = panel->currentPathNode().value(), match = listed("Match");
    // A folder takes no bookmark, and expanding a command changes neither the selection nor the
    // current node.
    match->bookmark.Execute();
    quit->expand.Execute();
    EXPECT_FALSE(Now(match->isBookmarked()));
    EXPECT_TRUE(Now(quit->isExpanded()));
    EXPECT_EQ(panel->currentPathNode().value(), home);

    match->navigate.Execute();
    // Holding this pointer keeps the node alive, so the comparison after going back cannot be
    // fooled by a new node at the same address.
    const CheatTreeNodePtr inMatch = panel->currentPathNode().value();
    EXPECT_NE(inMatch, home);
    EXPECT_EQ(Now(inMatch->fullPath()), "root.Match");
    panel->navigateBack().Execute();
    EXPECT_NE(panel->currentPathNode().value(), inMatch);
    // One step back leads to the root, beyond which there is nothing to go back to.
    EXPECT_FALSE(Now(panel->canNavigateBack()));
}

TEST_F(CheatPanel, ACommandsViewModelComesFromTheCommandFactoryOfTheScope) {
    const auto container = std::make_shared<Vyx::DI::Container>();
    const CheatsMvvmScopeBuilder builder(container, "panel");
    std::vector<std::string> made;
    // The factory is registered before the scope is built and takes the place of the usual one. It
    // still resolves the parameter factory from the scope, so that part stays as it is.
    container->Scope("panel").Register<CheatCommandViewModelFactory>([&made](Vyx::DI::IScope& scope) {
        return CheatCommandViewModelFactory([&made, params = scope.Resolve<CheatCommandParamViewModelFactory>()](
                                                const std::shared_ptr<ICheatCommand>& command) {
            made.push_back(command->name());
            return std::make_shared<CheatCommandViewModel>(command, params);
        });
    });
    provider->offered.Set({CheatBuilder().Configure("Win", "Match").BuildCommand([] {}),
                           CheatBuilder().Configure("Quit", "").BuildCommand([] {})});
    const auto cheats = CheatsScopeBuilder().Build(provider);
    const auto scope = builder.Build(content);
    const auto tree = scope->treeViewModelFactory()(cheats->viewTree());
    tree->toggleDisplayAsList.Execute();
    ASSERT_EQ(tree->listNodes()->Count(), 2);
    // Each name appears once, so the view model made for Quit in the folder view is used again in
    // the flat list. The order of creation is left open.
    EXPECT_THAT(made, testing::UnorderedElementsAre("Win", "Quit"));
    EXPECT_NE(std::dynamic_pointer_cast<CheatCommandViewModel>(tree->listNodes()->At(0)->content().value()), nullptr);
    // This panel was not opened through the fixture, so the test has to dispose its parts itself.
    Base::Disposable::Combine({tree, scope, cheats}).Dispose();
}

TEST_F(CheatPanel, EveryEditorHasATemplate) {
    for (const Base::Type* type :
         {&Base::TypeOf<FloatFieldCheatParamViewModel>(), &Base::TypeOf<InputFieldCheatParamViewModel>()}) {
        // The template's name is the type's name up to CheatParam, so
        // FloatFieldCheatParamViewModel is checked against Cheats/Editors/FloatField.
        const std::string name = type->name().substr(0, type->name().find("CheatParam"));
        EXPECT_THAT(Testing::CheckTemplate(*type, "Cheats/Editors/" + name), testing::IsEmpty());
    }
}

TEST_F(CheatPanel, AValueOutsideItsOptionsSnapsToTheFirst) {
    // The default 7 is not among 1, 5 and 10, so the first option replaces it. The corrected value
    // is stored at once, without any edit.
    EXPECT_EQ(EditorOf(7, {1, 5, 10})->value().As<int>(), 1);
    EXPECT_EQ(Engine::Preferences::GetString("cheats.a.b.n"), "1");
}

TEST_F(CheatPanel, AStoredTextThatNoLongerParsesGivesWayToTheDefault) {
    // No currency is called shells. The editor falls back to its default and overwrites the stored
    // text, so the bad value does not come up again.
    Engine::Preferences::SetString("cheats.a.b.n", "shells");
    EXPECT_EQ(EditorOf(&content->Get<CurrencyRef>("gems"))->rawValue(), "gems");
    EXPECT_EQ(Engine::Preferences::GetString("cheats.a.b.n"), "gems");
}

TEST_F(CheatPanel, AParameterWithoutAConverterIsNeverValid) {
    enum class Mood { Calm, Cross };
    // The enumeration gets an integer editor, but no text can be turned into its type: even 1
    // stays invalid, and the given option is left out of the list.
    const auto editor = std::dynamic_pointer_cast<IntFieldCheatParamViewModel>(EditorOf(Mood::Calm, {Mood::Cross}));
    editor->inputValue().Set("1");
    EXPECT_FALSE(editor->isValid().value());
    EXPECT_EQ(editor->options()->Count(), 0);
    // A date has no editor at all, although the converter can read and write dates.
    EXPECT_THROW(EditorOf(Base::DateTime()), Base::NotImplementedException);
}

TEST_F(CheatPanel, EveryWrittenTextReadsBackTheSame) {
    // The values sit at the edges where a text form tends to lose something: 0.1 + 0.2 differs
    // from 0.3 in its last digits, the smallest time span has no positive counterpart, 10'675'199
    // is the largest number of whole days a span can hold, and the date ends in a fraction of
    // 0.1234567 seconds.
    const std::vector<Value> values = {int8_t{-128},
                                       UINT64_MAX,
                                       1.0000001f,
                                       0.1 + 0.2,
                                       1e-30f,
                                       u'é',
                                       "",
                                       true,
                                       Value::From(Base::TimeSpan(-123456789012)),
                                       Value::From(Base::TimeSpan::MaxValue()),
                                       Value::From(Base::TimeSpan::MinValue()),
                                       Value::From(Base::TimeSpan::FromTicks(10'675'199 * Base::TimeSpan::TicksPerDay)),
                                       Value::From(Base::DateTime(638409168001234567))};
    for (const Value& value : values) {
        const std::string text = converter->ConvertToString(value.type(), value);
        EXPECT_TRUE(converter->ConvertFromString(value.type(), text) == value) << text;
    }
}

// A local time is written with its offset and read back as the same local time, of the same kind, in any zone.
TEST_F(CheatPanel, DatesReadBackAsTheSameTimeOfTheSameKind) {
    using Base::DateTime, Base::DateTimeKind;
    // Sets the time zone for the length of the test and puts UTC back on every way out, so later
    // tests do not run in it.
    const struct Zone {
        // In this notation the sign is reversed: CET-1 is one hour ahead of UTC. Summer time runs
        // from the last Sunday in March to the last Sunday in October.
        Zone() { Set("CET-1CEST,M3.5.0,M10.5.0/3"); }
        ~Zone() { Set("UTC"); }
        static void Set(const char* zone) {
            setenv("TZ", zone, 1);
            // The C library takes up a changed TZ when tzset is called.
            tzset();
        }
    } berlin;
    const DateTime moment(2024, 2, 29, 16, 3, 7, DateTimeKind::Utc);
    // The same moment is tried in all three kinds. The July date falls into summer time, where
    // 00:30 UTC is 02:30 with an offset of two hours, so the offset has to come from the date
    // itself and not from a fixed value.
    for (const DateTime date : {moment, moment.ToLocalTime(), moment.WithKind(DateTimeKind::Unspecified),
                                DateTime(2024, 7, 1, 0, 30, 0, DateTimeKind::Utc).ToLocalTime()}) {
        const std::string text = converter->ConvertToString(Base::TypeOf<DateTime>(), Value::From(date));
        const DateTime read = converter->ConvertFromString(Base::TypeOf<DateTime>(), text).Get<DateTime>();
        EXPECT_EQ(read.ticks(), date.ticks()) << text;
        // Equal ticks do not show the kind, so a local time read back as unspecified would slip
        // through without this check.
        EXPECT_EQ(read.kind(), date.kind()) << text;
    }
    // In February the zone is one hour ahead, so 16:03:07 UTC is written as 17:03:07 with +01:00.
    EXPECT_EQ(converter->ConvertToString(Base::TypeOf<DateTime>(), Value::From(moment.ToLocalTime())),
              "2024-02-29T17:03:07.0000000+01:00");
}

}  // namespace
