/*
 * Drives the settings menu and the dialogs behind it, such as the name change, diagnostics and
 * licences, and checks what is shown, saved and handed to other services. Compose registers test
 * doubles according to the fixture's switches and runs with each Open, so a switch has to be set
 * before the OpenMenu that should notice it. OpenMenu opens the game anew, and calling it twice in
 * a test shows what outlives a relaunch. Some tests build a view model directly, where they need
 * exact control over its input.
 */
#include <set>

#include "app/shell/persistent_settings.h"
#include "app/shell/status/runtime_properties.h"
#include "backend/offline/offline_server_protocol.h"
#include "backend/protocol/server_info.h"
#include "backend/protocol/server_protocol.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "engine/device/device.h"
#include "engine/device/preferences.h"
#include "engine/ui/input_field.h"
#include "foundation/json/json.h"
#include "meta/flow/support/startup_sources.h"
#include "meta/screens/settings/registration.h"
#include "meta/screens/settings/secret_page.h"
#include "meta/screens/settings/settings_menu.h"
#include "services/sdk/desktop_sdks.h"
#include "services/sdk/publisher.h"
#include "services/sdk/social_network.h"
#include "services/sdk/support_desk.h"
#include "support/driver/shipped_text.h"
#include "support/screens/screens_fixture.h"

#include <nlohmann/json.hpp>

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Testing::ShippedText;

/// Keeps what it is told about the player.
struct RecordingSupportDesk final : ISupportDeskSdk {
    void SetTexts(const SupportDeskTexts&) override {}
    void Show() override { ++timesShown; }
    void CheckTickets() override {}
    // Keeps only the latest text; a further call replaces the one before.
    void AddExtraParam(const std::string& json) override { parameters = json; }

    int timesShown = 0;
    std::string parameters;
};

/// A publisher whose players may choose whether their data is shared.
struct PrivacyChoice final : IZelk {
    // The player's identity and server data come from the wrapped desktop publisher. Only the
    // sharing preference is kept here, so a test can read and follow it.
    const std::string& appId() const override { return wrapped.appId(); }
    const std::string& secret() const override { return wrapped.secret(); }
    const std::optional<std::string>& userId() const override { return wrapped.userId(); }
    Rx::Observable<std::string> serverData() const override { return wrapped.serverData(); }
    void Init() override {}
    void CheckIDFA() override {}
    void Login(const std::string&, const std::string&) override {}
    Async::Task<bool> ShowCoppa() override { return wrapped.ShowCoppa(); }
    void AddMetric(const std::string&) override {}
    std::optional<CcpaPreference> ccpaPreference() const override { return preference; }
    // Assigns first and then records the assigned value, so `preference` equals the last entry.
    // Choosing the same value again is recorded too, which lets a test count the calls.
    void SetCcpaPreference(CcpaPreference chosen) override { recorded.push_back(preference = chosen); }

    ZelkWrapper wrapped{MakeDesktopPublisherSdk(""), "4711", "sdk-secret"};
    CcpaPreference preference = CcpaPreference::Sharing;
    std::vector<CcpaPreference> recorded;
};

class Settings : public Testing::ScreensTest {
protected:
    void Compose(IScopeConfiguration& configuration) override {
        RegisterSettingsScreens(configuration);
        // Shared within the scope, so a test that resolves the settings reads the object that the
        // menu has switched.
        configuration.Register<IPersistentSettings>(Construct<PersistentSettings>).ReuseScope();
        configuration.Register<ISocialNetwork>(Construct<SocialNetworkWrapper_Mock>);
        configuration.Register<Qaz::Meta::EnvironmentState>([](IScope&) { return Qaz::Meta::EnvironmentState(); });
        configuration.Register<IZelk>([this](IScope&) -> std::shared_ptr<IZelk> {
            // Looked at when the service is made, so the choice has to be set before the game is
            // opened.
            if (privacyChoice) return privacyChoice;
            // The diagnostics test searches the report for this app id and demands that the secret
            // is absent. Change these literals, or the ad key below, together with that test, or
            // its checks for absence would pass for nothing.
            return std::make_shared<ZelkWrapper>(MakeDesktopPublisherSdk(""), "4711", "sdk-secret");
        });
        configuration.Register<RuntimeGameProperties>([](IScope&) {
            const auto properties = std::make_shared<RuntimeGameProperties>();
            properties->adNetworkKey = "ad-key";
            return properties;
        });
        // Without the flag the delegate is not registered at all, and the menu then has to leave
        // out its entry. The support desk below follows the same pattern.
        if (keepsSavedGames) {
            RegisterDelegate<ShowSavedGames>(configuration,
                                             [this](const WeakScope&, Async::CancellationToken) { ++savedGamesShown; });
        }
        if (hasDesk) {
            configuration
                .Register<ITobelSupport>(
                    [this](IScope&) { return std::make_shared<TobelSupport>(desk, *localization); })
                .ReuseScope();
        }
    }

    // The default token is never cancelled, so the menu stays until something closes it or the
    // game is opened again.
    void OpenMenu() {
        Open();
        Resolve<ShowSettingsMenu>()({});
        Settle();
    }

    void TapAndSettle(const char* path) {
        app.Tap(path);
        Settle();
    }

    // Needs the name dialog to be open. The field starts with the current name, so it is emptied
    // first, or typing would add to it. The new name is typed and not set, so that the field's own
    // filter and length limit act on it. An accepted name closes the dialog, a refused one leaves
    // it open.
    void Rename(const std::string& name) {
        app.Find<Engine::InputField>("Field").SetText("");
        app.Tap("Field");
        app.Type(name);
        TapAndSettle("Apply");
    }

    std::shared_ptr<RecordingSupportDesk> desk = std::make_shared<RecordingSupportDesk>();
    /// Without one, the platform has no support desk.
    bool hasDesk = true;
    /// Whether the backend keeps saved games on the device, and how often the player asked for them.
    bool keepsSavedGames = false;
    // Counts the calls of the delegate that Compose registers when keepsSavedGames is set.
    int savedGamesShown = 0;
    /// Without one, the player has no choice of sharing his data.
    std::shared_ptr<PrivacyChoice> privacyChoice;
};

/// Gives the shared content's configuration these addresses while it lives.
class Addresses {
public:
    // The old addresses are copied before Set overwrites them. The change is made in the content
    // that everything else reads, so a menu has to be opened after this object is created to show
    // the new links.
    Addresses(const GameConfigRef& config, std::array<const char*, 3> communityPrivacyTerms)
        : _config(const_cast<GameConfigRef&>(config)),
          _kept{_config.communityUrl, _config.privacyUrl, _config.eulaUrl} {
        Set(communityPrivacyTerms);
    }
    // Puts the old addresses back even when a failed assertion leaves the test early, so that
    // later tests find the content as it was shipped.
    ~Addresses() { Set({_kept[0].c_str(), _kept[1].c_str(), _kept[2].c_str()}); }

private:
    void Set(std::array<const char*, 3> urls) {
        _config.communityUrl = urls[0];
        _config.privacyUrl = urls[1];
        _config.eulaUrl = urls[2];
    }

    GameConfigRef& _config;
    std::array<std::string, 3> _kept;
};

TEST_F(Settings, TheSwitchesSurviveARelaunch) {
    OpenMenu();
    Shot("settings");
    EXPECT_FALSE(app.IsShown("OptOut"));
    app.Tap("Music");
    app.Tap("FrameRate");

    // Writing the preferences and reading them back drops what was held only in memory, so the
    // second menu can show no more than what was really stored.
    Engine::Preferences::Save();
    Engine::Preferences::Reload();
    OpenMenu();
    EXPECT_TRUE(app.IsShown("Music/Switch/IsOff"));
    EXPECT_TRUE(app.IsShown("Sound/Switch/IsOn"));
    // The tap before the relaunch took the rate from 60 to 30, and the tap below takes it back to
    // 60.
    EXPECT_EQ(Resolve<IPersistentSettings>()->fps().value(), 30);
    app.Tap("FrameRate");
    EXPECT_EQ(Resolve<IPersistentSettings>()->fps().value(), 60);
}

TEST_F(Settings, TheWayToTheSavedGamesIsThereWhereTheDeviceKeepsThem) {
    OpenMenu();
    EXPECT_FALSE(app.IsShown("SavedGames"));
    // Raised between two openings: the delegate is registered only when the next Open composes its
    // scope.
    keepsSavedGames = true;
    OpenMenu();
    Shot("settings_with_saved_games");
    ASSERT_TRUE(app.IsShown("SavedGames"));
    EXPECT_EQ(app.TextOf("SavedGames"), ShippedText("LID_SETTINGS_SAVED_GAMES"));
    TapAndSettle("SavedGames");
    EXPECT_EQ(savedGamesShown, 1);
}

TEST_F(Settings, TheOptOutRecordsItsStateAtOnceAndAtEachSwitch) {
    privacyChoice = std::make_shared<PrivacyChoice>();
    OpenMenu();
    Shot("settings_with_opt_out");
    EXPECT_TRUE(app.IsShown("OptOut/Switch/IsOff"));
    // Opening the menu is enough to record the current state, before the player touches the
    // switch.
    EXPECT_THAT(privacyChoice->recorded, ElementsAre(CcpaPreference::Sharing));

    // The switch is an opt-out, so "on" means NotSharing. The tap records it once and the reopened
    // menu once more, which makes three entries with the first one. The double belongs to the
    // fixture and so keeps the choice across the second Open.
    app.Tap("OptOut");
    EXPECT_TRUE(app.IsShown("OptOut/Switch/IsOn"));
    OpenMenu();
    EXPECT_TRUE(app.IsShown("OptOut/Switch/IsOn"));
    EXPECT_THAT(privacyChoice->recorded,
                ElementsAre(CcpaPreference::Sharing, CcpaPreference::NotSharing, CcpaPreference::NotSharing));
}

TEST_F(Settings, ANameIsCheckedSavedAndToldToSupport) {
    OpenMenu();
    TapAndSettle("Rename");
    Shot("change_name");
    // A new player is named by a number of five or six digits that does not begin with 0.
    EXPECT_THAT(app.TextOf("Typed"), testing::MatchesRegex("[1-9][0-9]{4,5}"));

    // A refused name keeps the dialog, and says why under the field, clear of the title, until the name is edited.
    Rename("X");
    // The menu and the name dialog above it. After the accepted name below only the menu is left.
    EXPECT_EQ(root->foregroundDialogs()->Count(), 2);
    EXPECT_EQ(app.TextOf("Refusal"), localization->GetString("LID_CHANGE_NAME_TOO_SHORT"));
    // The refusal belongs under the field and must not also appear as a passing hint.
    EXPECT_TRUE(hints.empty());
    const Engine::Rect title = Testing::AppDriver::ScreenRectOf(app.Find("Ribbon/Title"));
    const Engine::Rect reason = Testing::AppDriver::ScreenRectOf(app.Find("Refusal"));
    EXPECT_LT(reason.yMax(), title.yMin()) << "the reason lies below the title";
    Shot("change_name_refused");
    app.Tap("Field");
    app.Type("Y");
    EXPECT_FALSE(app.IsShown("Refusal"));
    Rename("Mo \"the\" Merchant");
    EXPECT_EQ(root->foregroundDialogs()->Count(), 1);
    // Forgets the hints so far, so that the list checked at the end holds only the one about the
    // copied id.
    hints.clear();

    OpenMenu();
    // The field stops at 15 characters: the typed name has 17, so the last two are missing here
    // and in what support is told.
    EXPECT_EQ(app.TextOf("Player/Name"), "Mo \"the\" Mercha");
    app.Tap("Support");
    EXPECT_EQ(desk->timesShown, 1);
    EXPECT_EQ(nlohmann::json::parse(desk->parameters)["NickName"], "Mo \"the\" Mercha");

    app.Tap("CopyId");
    EXPECT_EQ(Engine::Clipboard::GetText(), meta->player().id());
    EXPECT_THAT(hints, ElementsAre(meta->configRef().lidPlayerIdCopied));
}

// A name from another device or a server is not checked by the name field, and may hold anything.
TEST_F(Settings, SupportIsToldAnyNameAsOneObjectThatEveryReaderTakes) {
    // Quotes and a backslash, which JSON must escape, a two-byte letter and a character outside
    // the basic plane. The loop adds the control characters 1 to 31, which may not stand raw in a
    // JSON string either; parsing below would fail if one did.
    std::string name = "Mo \"the\" \\ \u00e9 \U0001F35E";
    for (char control = 1; control < 32; ++control) name += control;
    OpenMenu();
    // Written straight into the game state, past the name field, and after the menu has opened, so
    // the button must take the name that holds when it is tapped.
    rules->gameState().player.nickName = name;
    app.Tap("Support");
    // The ordered type keeps the keys as they stood in the text. The plain json type would sort
    // them, and the check of their order below would say nothing.
    const nlohmann::ordered_json told = nlohmann::ordered_json::parse(desk->parameters);
    EXPECT_EQ(told.at("NickName"), name);
    EXPECT_EQ(told.at("PlayerId"), meta->player().id());
    std::vector<std::string> keys;
    for (const auto& [key, value] : told.items()) keys.push_back(key);
    EXPECT_THAT(keys, ElementsAre("PlayerId", "NickName", "BatteryLevel", "BatteryStatus", "DeviceStorage"));
}

// A name is limited in its changes, so the field takes nothing that the font would draw as an empty box.
TEST_F(Settings, TheNameFieldKeepsOutWhatTheFontCannotDraw) {
    OpenMenu();
    TapAndSettle("Rename");
    app.Tap("Field");
    // Selects the name that the field starts with, so that the typed text replaces it.
    app.PressKey(Engine::Key::Control, Engine::Key::A);
    app.Type("Zo\u00eb \u4e2d\U0001F35E\U0001F600s\u2605");
    // Nine characters are typed and six are kept: the Chinese character and the two emoji are
    // dropped, while the accented letter and the star stay.
    EXPECT_EQ(app.TextOf("Typed"), "Zo\u00eb s\u2605");
    TapAndSettle("Apply");
    EXPECT_EQ(meta->player().nickname(), "Zo\u00eb s\u2605");
}

// The first change is free and one more is allowed; the dialog counts them down, and the lock that takes the
// pencil's place says why the name stays.
TEST_F(Settings, TheNameDialogSaysHowManyChangesAreLeftAndTheLockSaysWhyNoneIs) {
    // `left` is the number shown before the change is made: 2 before the first and 1 before the
    // second. Each call opens the game again, so the count has to come from the saved state.
    const auto changeTo = [&](const std::string& name, const char* left) {
        OpenMenu();
        TapAndSettle("Rename");
        EXPECT_EQ(app.TextOf("ChangesLeft"),
                  Base::Replace(ShippedText("LID_CHANGE_NAME_CHANGES_LEFT"), "{changesLeft}", left));
        Rename(name);
    };
    changeTo("Mo", "2");
    Shot("change_name_second");
    changeTo("Moritz", "1");

    OpenMenu();
    // Both changes are used up, so the pencil is hidden and its place is taken by the lock that is
    // tapped next.
    EXPECT_FALSE(app.IsShown("Rename"));
    app.Tap("NameKept");
    Settle();
    EXPECT_THAT(hints, ElementsAre("LID_SETTINGS_NAME_KEPT"));
    EXPECT_EQ(root->foregroundDialogs()->Count(), 1) << "no dialog that could only refuse";
    Shot("settings_name_kept");
}

// A keeper who wants another name selects the old one and types over it.
TEST_F(Settings, ControlAndASelectTheNameSoThatTypingReplacesIt) {
    OpenMenu();
    TapAndSettle("Rename");
    app.Tap("Field");
    app.PressKey(Engine::Key::Control, Engine::Key::A);
    // Compared with the field's own text, because the name of a new player is not known
    // beforehand.
    EXPECT_EQ(app.Find<Engine::InputField>("Field").selectedText(), app.TextOf("Typed"));
    EXPECT_TRUE(app.IsShown("Typed/Selection"));
    Shot("change_name_selected");
    app.Type("Mo");
    EXPECT_EQ(app.TextOf("Typed"), "Mo");
    app.PressKey(Engine::Key::Control, Engine::Key::A);
    app.PressKey(Engine::Key::Backspace);
    EXPECT_EQ(app.TextOf("Typed"), "");
}

TEST_F(Settings, EveryRefusalOfANameHasItsOwnText) {
    std::set<std::string> texts;
    // Starts at 1, since 0 stands for no refusal to explain, and relies on the codes having no
    // gaps and on TooLowLevel being the last. A code added after it would not be checked until
    // this bound is moved.
    for (int code = 1; code <= static_cast<int>(NicknameChangeError::TooLowLevel); ++code) {
        const LocalizedStringId reason = ChangeNamePopupViewModel::ReasonOf(static_cast<NicknameChangeError>(code));
        EXPECT_TRUE(localization->Contains(reason)) << reason.id();
        texts.insert(localization->GetString(reason));
    }
    // A set keeps equal texts once, so two refusals that shared a text would make it smaller than
    // the number of codes.
    EXPECT_EQ(texts.size(), static_cast<size_t>(NicknameChangeError::TooLowLevel));
}

TEST_F(Settings, ALinkIsShownOnlyWhereItLeads) {
    std::vector<std::string> opened;
    Engine::Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The shipped content gives no addresses.
    hasDesk = false;
    OpenMenu();
    Shot("settings_without_links");
    // Support is missing for want of a desk, the other three for want of an address. The licences
    // need neither.
    for (const char* link : {"Support", "Community", "Privacy", "Terms"}) EXPECT_FALSE(app.IsShown(link)) << link;
    EXPECT_TRUE(app.IsShown("Licences"));

    hasDesk = true;
    // Web and mail addresses become links, but one to a local file does not, so Terms stays hidden
    // although its address is filled. The object has to live until the taps are done.
    const Addresses addresses(meta->configRef(),
                              {"https://community.test/shop", "mailto:privacy@tillhouse.test", "file:///terms.html"});
    OpenMenu();
    Shot("settings_with_links");
    EXPECT_TRUE(app.IsShown("Support"));
    EXPECT_FALSE(app.IsShown("Terms"));
    app.Tap("Community");
    app.Tap("Privacy");
    EXPECT_THAT(opened, ElementsAre("https://community.test/shop", "mailto:privacy@tillhouse.test"));
}

// The login id signs the player in by itself, so only its end shows; the keys are the studio's, and show not at all.
TEST_F(Settings, TheCornerSequenceOpensDiagnosticsWithoutTheSecrets) {
    // Stored before the menu opens, so that the report has a login id to shorten.
    Engine::Preferences::SetString("TarvoLoginId", "login-of-the-player");
    OpenMenu();
    TapAndSettle("About");
    Shot("about");
    const auto tapCorners = [&](size_t count) {
        // A corner's value serves as the index, so the names have to stand in the order of the
        // enumeration.
        constexpr std::array buttons{"LeftUp", "LeftDown", "RightUp", "RightDown"};
        for (size_t index = 0; index < count; ++index) {
            app.Tap(buttons[static_cast<size_t>(AboutPopupViewModel::SecretCombination[index])]);
        }
    };
    // The first tap of the second attempt is a wrong one for the first.
    tapCorners(5);
    // Five of the seven taps open nothing, so there are only the menu and the page of versions.
    // The next run begins with the first corner where the sixth was due: that tap ends the first
    // attempt and counts at once as the start of the second.
    EXPECT_EQ(root->foregroundDialogs()->Count(), 2);
    tapCorners(7);
    Settle();
    Shot("diagnostics");
    // Only the last four characters of the login id appear, behind eight stars. The id has 19
    // characters, so the stars do not give away its length either.
    EXPECT_THAT(app.TextOf("Content/Text"),
                AllOf(HasSubstr("<b>PLAYER ID:</b> " + meta->player().id()), HasSubstr("  <b>APP ID:</b> 4711\n"),
                      HasSubstr("<b>AB TESTING</b>"), Not(HasSubstr("sdk-secret")), Not(HasSubstr("ad-key")),
                      Not(HasSubstr("login-of-the")), HasSubstr("\n<b>LOGIN ID:</b> ********ayer\n\n")));
}

// The pages that the menu opens go with it, as the menu goes with the screen that opened it when a restart takes that:
// none is left over, with buttons that lead into a game that has gone. The diagnostics go with the page of versions.
TEST_F(Settings, ThePagesThatTheMenuOpensGoWithIt) {
    Open();
    for (const char* page : {"About", "Credits", "Licences", "diagnostics"}) {
        SCOPED_TRACE(page);
        // Stands for the screen that opened the menu. It is new for each page, because a cancelled
        // source cannot be used again.
        Async::CancellationTokenSource screen;
        Resolve<ShowSettingsMenu>()(screen.token());
        Settle();
        if (std::string_view(page) == "diagnostics") {
            TapAndSettle("About");
            constexpr std::array corners{"LeftUp", "LeftDown", "RightUp", "RightDown"};
            for (const AboutPopupViewModel::Corner corner : AboutPopupViewModel::SecretCombination) {
                app.Tap(corners[static_cast<size_t>(corner)]);
            }
        } else {
            app.Tap(page);
        }
        Settle();
        // The menu and one page make two dialogs; the diagnostics lie above the page of versions
        // and make three. After the cancellation all of them must be gone, not just the menu that
        // was given the token.
        ASSERT_EQ(root->foregroundDialogs()->Count(), std::string_view(page) == "diagnostics" ? 3 : 2);
        screen.Cancel();
        Settle();
        EXPECT_EQ(root->foregroundDialogs()->Count(), 0);
    }
}

// The advertising id comes from the platform later than the rest, and fills in its line when it does.
TEST_F(Settings, TheDiagnosticsListTheirFactsInParagraphsAndTakeTheAdvertisingIdWhenItComes) {
    Engine::Device::AdvertisingIdAnswer answer;
    // Keeps the callback instead of calling it, so the test decides when the id arrives.
    Engine::Device::SetAdvertisingIdentifierSource([&](Engine::Device::AdvertisingIdAnswer asked) {
        answer = std::move(asked);
        return true;
    });
    // With a graphics device, which names its kind and its version.
    app.SetDrawing(true);
    Open();
    Resolve<ShowSecretDialog>()({});
    Settle();
    const std::string text = app.TextOf("Content/Text");
    const std::string playerId = Resolve<Jub::Meta::Protocol::IServerProtocol>()->playerId();
    EXPECT_EQ(playerId, meta->player().id());
    EXPECT_THAT(
        text, testing::StartsWith(Base::Format("<b>ENGINE VERSION:</b> {0}\n\n<b>REFERENCE ID:</b> {1}\n"
                                               "<b>PLAYER ID:</b> {2}\n\n<b>LOGIN ID:</b> ",
                                               Engine::Application::EngineVersion, meta->reference().id(), playerId)));
    // The offline backend names two regions without hosts, and there is no shop of real money.
    EXPECT_THAT(text, AllOf(HasSubstr("  <b>REGIONS:</b> \n Name:eu\n  Host:\n Name:asia\n  Host:\n\n"),
                            HasSubstr("  <b>AVAILABLE:</b> False\n"), HasSubstr("  <b>PRODUCTS:</b> \n\n"),
                            HasSubstr("\n<b>IDFA:</b> \n\n<b>SOCIAL NETWORK</b>\n")));
    EXPECT_THAT(text,
                HasSubstr("\n<b>SYSTEM INFO</b>\n  <b>DEVICE TYPE:</b> OpenGLES3\n  <b>DEVICE NAME:</b> OpenGL ES 3"));
    EXPECT_THAT(text, testing::EndsWith("\n\n<b>AB TESTING</b>\n"));
    // An empty callback could not be called, so the test ends here if the dialog never asked for
    // the id.
    ASSERT_TRUE(answer);

    answer("38400000-8cf0-11bd-b23e-10b96e40000d", true);
    Settle();
    // The earlier text with just this one line replaced: the late id must fill its place and
    // change nothing else in the report.
    EXPECT_EQ(app.TextOf("Content/Text"),
              Base::Replace(text, "<b>IDFA:</b> \n", "<b>IDFA:</b> 38400000-8cf0-11bd-b23e-10b96e40000d\n"));
    root->CloseAllDialogs();
    Settle();
    // The dialog is closed, but the platform can still answer. The callback has to cope with a
    // page that has gone.
    answer("too late", true);
}

// Each case is a run of corner taps and how often it opens the diagnostics.
TEST_F(Settings, TheCornerSequenceStartsAgainAtAWrongCodeWhichMayBeItsFirst) {
    using Corner = AboutPopupViewModel::Corner;
    using Taps = std::vector<Corner>;
    constexpr auto& sequence = AboutPopupViewModel::SecretCombination;
    // The cases below rest on this. If the sixth corner equalled the first, tapping the first
    // after five right ones would continue the run instead of starting it again.
    static_assert(sequence.size() == 7 && sequence[5] != sequence[0]);
    const Taps all(sequence.begin(), sequence.end());
    const Taps firstFive(sequence.begin(), sequence.begin() + 5);
    const Taps fromSecond(sequence.begin() + 1, sequence.end());
    // Finds a corner that is neither the first of the sequence nor the sixth, which is due after
    // five right taps. Two values at most are ruled out, so the search ends at the third corner at
    // the latest.
    Corner neither = Corner::LeftUp;
    while (neither == sequence[0] || neither == sequence[5])
        neither = static_cast<Corner>(static_cast<int>(neither) + 1);

    // After five right taps, the first corner is wrong as the sixth but begins a new run, and the
    // remaining six complete it: one opening. With a corner that is neither, nothing has begun, so
    // the same six open nothing and only a whole sequence does. The pair of full runs shows that
    // the count also starts again after a success.
    const std::vector<std::pair<std::vector<Taps>, int>> cases{
        {{all}, 1},
        {{all, all}, 2},
        {{all, firstFive}, 1},
        {{firstFive, {sequence[0]}, fromSecond}, 1},
        {{firstFive, {neither}, fromSecond}, 0},
        {{firstFive, {neither}, all}, 1},
    };
    for (const auto& [runs, expected] : cases) {
        int opened = 0;
        AboutPopupViewModel about(ShowSecretDialog([&](Async::CancellationToken) { ++opened; }));
        // In the order of the enumeration, as a corner's value is the index here as well.
        const std::array buttons{&about.secretLU, &about.secretLD, &about.secretRU, &about.secretRD};
        for (const Taps& run : runs) {
            for (const Corner corner : run) buttons[static_cast<size_t>(corner)]->Execute();
        }
        EXPECT_EQ(opened, expected) << &expected - &cases.front().second;
        about.Dispose();
    }
    // Built without an opener, the dialog takes the whole sequence and shows nothing.
    AboutPopupViewModel alone{ShowSecretDialog()};
    for (const Corner corner : all) alone.SecretTap(corner);
    alone.Dispose();
}

TEST_F(Settings, OnlyAndroidShowsTheAndroidLicences) {
    for (const auto& [platform, expected] : {std::pair{"Android", &LicensePopupViewModel::LID_LICENCE_CONTENT_ANDROID},
                                             std::pair{"iOS", &LicensePopupViewModel::LID_LICENCE_CONTENT_IOS},
                                             std::pair{"Linux", &LicensePopupViewModel::LID_LICENCE_CONTENT_IOS}}) {
        // Compares addresses and not texts, so the function has to return a reference to the
        // constant itself. Linux stands for the platforms without a text of their own, which get
        // the one for iOS.
        EXPECT_EQ(&LicensePopupViewModel::ContentIdFor(platform), expected) << platform;
    }
}

// The report waits for the backend to name the test groups, and lists them in its order; a failed request leaves it
// empty and reaches the root's handling of errors. This server names no regions.
TEST_F(Settings, TheDiagnosticsShowNothingBeforeTheTestGroupsNorWhenTheyFail) {
    using namespace Jub::Meta::Protocol;
    Open();
    // Added against the alphabet, so that a report that sorted the groups would be noticed. The
    // second has an empty value and must still get its line.
    ABTestingMap groups;
    groups.Add("zeta", "late");
    groups.Add("alpha", "");
    // Each case says how the backend answers and how the report should end; a null ending marks
    // the request that fails.
    const std::vector<std::pair<std::function<void(const Async::CompletionSource<ABTestingMap>&)>, const char*>> cases{
        {[&](const auto& answer) { answer.TrySetResult(groups); },
         "\n\n<b>AB TESTING</b>\n  <b>zeta:</b> late\n  <b>alpha:</b> \n"},
        {[](const auto& answer) { answer.TrySetException(std::runtime_error("no groups")); }, nullptr}};
    for (const auto& [answer, expected] : cases) {
        // A new source for each case keeps the request pending until the test answers it. The
        // resolver holds a copy, and the test relies on the copy and the original standing for the
        // same task.
        const Async::CompletionSource<ABTestingMap> asked;
        const auto json = Resolve<Qev::JSON::IJSON>();
        const auto protocol = std::make_shared<OfflineServerProtocol>(OfflineServerProtocol::Services{
            .json = json,
            .abTestingResolver = [asked](const std::string&) { return asked.task(); },
            .saveStorage = std::make_shared<OfflineSaveStorage>(json),
        });
        SecretPageViewModel page(
            {.environment = Resolve<Qaz::Meta::EnvironmentState>(),
             .zelk = Resolve<IZelk>(),
             .protocol = protocol,
             .reference = Resolve<IReference>(),
             .purchases = Resolve<IPurchaseService>(),
             .serverInfo = std::make_shared<ServerInfo>(Vyx::Portable::Datapackets::StartSessionResponsePayload()),
             .socialNetwork = Resolve<ISocialNetwork>(),
             .adNetworkKey = "ad-key"});
        Settle();
        // The other facts are known by now, but the report must not appear in part while the
        // groups are awaited.
        EXPECT_EQ(page.textSecret().value(), "");
        answer(asked);
        Settle();
        if (expected) {
            EXPECT_THAT(page.textSecret().value(),
                        AllOf(testing::StartsWith("<b>ENGINE VERSION:</b> "), testing::EndsWith(expected),
                              HasSubstr("  <b>REGIONS:</b> \n\n<b>AD NETWORK</b>\n")));
            // A successful answer must leave no error behind, so that the one found in the failing
            // case comes from that request.
            EXPECT_THAT(app.TakeErrors(), testing::IsEmpty());
        } else {
            EXPECT_EQ(page.textSecret().value(), "");
            EXPECT_THAT(app.TakeErrors(), ElementsAre(HasSubstr("no groups")));
        }
        page.Dispose();
    }
}

TEST_F(Settings, TheReadingDialogsOpen) {
    Open();
    // Settles first so that the dialog just requested is open, and closes everything afterwards,
    // so that the next look cannot find its text in an earlier dialog.
    const auto look = [&](const char* name, const char* text, const std::string& expected) {
        Settle();
        Shot(name);
        EXPECT_THAT(app.TextOf(text), HasSubstr(expected));
        root->CloseAllDialogs();
        Settle();
    };
    Resolve<ShowLicensePopup>()({});
    look("licences", "Content/Text", "Tillhouse " + std::string(Engine::Application::Version));
    Resolve<ShowCreditsPopupDialog>()({});
    look("credits", "Body/Text", "Quicksand");
    Resolve<ShowNewsPopupViewModel>()({});
    look("news", "Body/Text", "Tillhouse");
    // The player's own id makes the dialog speak to him directly.
    Resolve<ShowPlayerInfoDialog>()(meta->player().id(), "", {});
    look("player_info", "Story", "This is you");
}

TEST_F(Settings, OnlyThePlayersOwnProfileIsThereFromTheStart) {
    Open();
    Base::CompositeDisposable owned;
    const auto own = owned.Add(Resolve<PlayerProfileViewModelFactory>()(meta->player().id()));
    // Read without settling first: the player's own data is at hand, so the profile must count as
    // loaded at once. The profile of someone else is looked at only after time to load.
    EXPECT_TRUE(own->isLoaded().ToProperty().AddTo(owned).value());

    Resolve<ShowPlayerInfoDialog>()("someone else", "", {});
    Settle();
    Shot("player_profile");
    EXPECT_TRUE(app.IsShown("Profile/Nickname"));
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
