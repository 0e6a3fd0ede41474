/*
 * Brings the application up and takes it down. The properties are read first; StartGame then sets
 * up logging and networking, loads the root scene and boots the component it finds there. Boot
 * fills the container, opens the root scope, lends it the scene's objects and starts the boot
 * controller without waiting for it to finish. The disposable that StartGame returns ends the
 * scope first, then the sound manager, then logging.
 */
#include "app/root/root_main.h"
#include "app/root/callback_http_logger.h"
#include "app/root/controllers.h"
#include "app/root/root_registrator.h"
#include "app/shell/status/registration.h"
#include "app/shell/status/runtime_properties.h"
#include "app/shell/views.h"
#include "base/file.h"
#include "base/reflection/describe.h"
#include "base/text.h"
#include "content/records/registration.h"
#include "delivery/bundles/registration.h"
#include "engine/assets/resources.h"
#include "engine/device/application.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "foundation/json/content/game_codecs.h"
#include "foundation/logging/engine/logging_engine.h"
#include "foundation/logging/logger.h"
#include "foundation/platform/platform.h"
#include "foundation/reactive/task_extensions.h"
#include "foundation/resources/resource_manager.h"
#include "graphics/flares/registration.h"
#include "graphics/scene/registration.h"
#include "graphics/shadows/registration.h"
#include "match/presentation/sound/sound_manager.h"
#include "meta/flow/support/startup_sources.h"
#include "rules/registration.h"
#include "services/sdk/registration.h"

#include <functional>

namespace Qev::Qaz {
namespace {

constexpr auto RootScope = "rootScope";

struct Logger : Diagnostics::StaticLogger<Logger> {
    [[maybe_unused]] static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Qaz.RootMain"};
};
/// Until the stored setting takes over.
constexpr int StartUpFrameRate = 90;
constexpr int DialogCloseTimeoutMilliseconds = 3000;
/// The game's own properties take a few KiB.
constexpr size_t MaxPropertiesBytes = 1 << 20;
#ifdef TILLHOUSE_DIAGNOSTICS
constexpr auto HttpLogLevel = Engine::HttpLogLevel::Warning;
#else
constexpr auto HttpLogLevel = Engine::HttpLogLevel::Error;
#endif

}  // namespace

std::shared_ptr<RuntimeGameProperties> RootMain::LoadRuntimeGameProperties() {
    // Done here too, since the properties are read before StartGame runs. A normal start therefore
    // registers the types twice, and the registration has to bear that.
    RegisterRootTypes();
    const std::filesystem::path& file = Engine::Application::propertiesFile();
    // Without a file the embedded properties are returned as they are, past the checks below,
    // whose errors name the file.
    if (file.empty()) return Engine::Resources::Require<RuntimeGameProperties>(RuntimeGameProperties::DeviceEmbedded);
    auto properties = std::static_pointer_cast<RuntimeGameProperties>(Engine::ParseAsset(
        Base::File::ReadAllText(file, MaxPropertiesBytes), Base::TypeOf<RuntimeGameProperties>(), file));
    // Checked here as well as when the game needs them, where a fault would only keep the shop from opening, again and
    // again, without naming the file.
    const auto check = [&](const char* key, const std::function<void()>& read) {
        // A failure is thrown again with the file and the key in front: "Not found." for
        // referenceXml in a.asset becomes "a.asset: referenceXml: Not found".
        try {
            read();
        } catch (const std::exception& failure) {
            throw Base::InvalidDataException(
                Base::Format("{0}: {1}: {2}", file.string(), key, Base::TrimEnd(failure.what(), ".")));
        }
    };
    // The parsed state is thrown away; the call matters only for the exception it may throw.
    if (properties->baseUrl.empty()) {
        check("environmentJson",
              [&] { Meta::EnvironmentState::FromJson(*JSON::MakeRootCodec(), properties->environmentJson); });
    }
    // This tests only that the text can be located, not what it holds. An empty name is not
    // checked.
    if (!properties->referenceXml.empty()) {
        check("referenceXml", [&] {
            if (!Engine::Resources::LocateText(properties->referenceXml)) {
                Engine::Resources::ThrowMissing(properties->referenceXml);
            }
        });
    }
    return properties;
}

void RootMain::Boot(const std::shared_ptr<RuntimeGameProperties>& runtimeGameProperties) {
    Engine::Input::SetMultiTouchEnabled(false);
    Engine::Application::SetKeepsScreenAwake(true);
    Engine::Application::SetTargetFrameRate(StartUpFrameRate);
    Engine::HttpLog::SetLogger(std::make_shared<CallbackHttpLogger>(HttpLogLevel));

    RootRegistrator::RegisterRoot(_container.Scope(RootScope), runtimeGameProperties);
    _scope = _container.OpenScope(RootScope);
    // The context values have to be in place before the first Resolve below: the exception
    // processor needs the root view model, whose factory asks for this very timeout.
    _scope->SetContext<int>("DialogCloseTimeout", DialogCloseTimeoutMilliseconds);
    // The canvas and the view belong to the scene, so the scope must not dispose of them when it
    // ends.
    _scope->SetContext<Engine::Handle<Engine::Canvas>>("UICanvas", canvas).ExternallyOwned();
    // Told apart by their type: the view itself, and the scene object that carries it.
    _scope->SetContext<Engine::Handle<UI::Root::RootView>>("RootView", rootView).ExternallyOwned();
    _scope->SetContext<Engine::Handle<Engine::SceneObject>>("RootView", &rootView->sceneObject()).ExternallyOwned();

    // First of all, so that it hears of whatever goes wrong from here on.
    _scope->Resolve<IRootExceptionProcessor>();
    ResourceManager::SetAtlases(atlases);
    // The boot shows its own errors; what still escapes it is only written down.
    Threading::LogAnyTaskException(_scope->Resolve<IBootController>()->Boot(), [](const std::string& errors) {
        LOG_ERROR(Logger, "Boot failed:" + errors);
    }).Ignore();
}

void RootMain::Shutdown() {
    // The member is emptied before the scope is disposed, so a second call does nothing, nor does
    // a call when Boot never opened a scope.
    if (_scope) std::exchange(_scope, nullptr)->Dispose();
}

// To be called only between Boot and Shutdown; outside that time the pointer is null.
Vyx::DI::IScope& RootMain::scope() const { return Base::Deref(_scope); }

void RegisterRootTypes() {
    UI::RegisterShellStatusTypes();
    RegisterSdkTypes();
    RegisterResourceManagerTypes();
    Vyx::Platform::RegisterPlatformTypes();
    Vyx::Portable::Reference::RegisterContentRecordsTypes();
    Portable::RegisterRulesTypes();
    AssetManager::RegisterBundleTypes();
    Vyx::Ubn::RegisterFlareTypes();
    Vyx::Ubn::RegisterSceneEffectTypes();
    Vyx::Ubn::RegisterShadowTypes();
    DESCRIBE_CLASS("Qev.Qaz", RootMain).FIELDS(rootView, canvas, atlases);
}

Base::Disposable StartGame(const std::shared_ptr<RuntimeGameProperties>& properties) {
    RegisterRootTypes();
    Diagnostics::LoggingEngine::Init();
    Vyx::Platform::Networking::EnsureInit();
    Engine::LoadScene("Root");
    // The scene has to be loaded before the lookup, and it must hold a RootMain, which is used at
    // once.
    const Engine::Handle root(Engine::Stage::Current().FindComponent<RootMain>());
    root->Boot(properties);
    return Base::Disposable::Create([root] {
        // The root scope does not own the sound manager, so that is shut down separately, after
        // the services that use it. Logging goes last, so that the steps before it can still
        // write.
        if (root) root->Shutdown();
        Vyx::SoundManager::SoundManager::Shutdown();
        Diagnostics::LoggingEngine::Shutdown();
    });
}

}  // namespace Qev::Qaz
