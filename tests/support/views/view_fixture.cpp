/*
 * Sets up a canvas, English texts and a binder whose sounds and music go into a log instead of
 * being played. `Show` creates a view under `layer`, keeps it for disposal and runs a frame so
 * that its bindings can take effect. `CheckTemplate` stands apart: it checks a template against a
 * view model type without showing anything.
 */
#include "support/views/view_fixture.h"

#include "engine/assets/resources.h"
#include "foundation/localization/resources/resources_localization_source.h"
#include "ui/mvvm/bind_base.h"
#include "ui/mvvm/registration.h"
#include "ui/toolkit/registration.h"

namespace Testing {
namespace {

using namespace Vyx::RxMvvm;
using SoundLog = std::shared_ptr<std::vector<std::string>>;

constexpr auto CanvasTemplate = R"(
name: TestCanvas
Canvas: {}
CanvasScalerAdvanced: {}
/Views: {}
/Effects: {}
/Tooltips: {}
)";

// Shares the log with the factory and the fixture by shared pointer, so a sound that a view still
// holds can write to it at any time.
class LoggedSound final : public IUISound {
public:
    LoggedSound(SoundLog log, std::string id) : _log(std::move(log)), _id(std::move(id)) {}

    void Play() override { _log->push_back("play " + _id); }
    void Stop() override { _log->push_back("stop " + _id); }
    void Dispose() override {}

private:
    SoundLog _log;
    std::string _id;
};

// One object serves as both the sound factory and the music player, so effects and music end up in
// a single log in the order of the calls. Creating a sound writes nothing; only playing or
// stopping it does.
class LoggedAudio final : public IUISoundFactory, public IUIMusic {
public:
    explicit LoggedAudio(SoundLog log) : _log(std::move(log)) {}

    std::shared_ptr<IUISound> Create(const std::string& soundId) override {
        return std::make_shared<LoggedSound>(_log, soundId);
    }
    void Play(const std::string& musicId, bool) override { _log->push_back("music " + musicId); }
    void Stop() override { _log->push_back("stop music"); }

private:
    SoundLog _log;
};

}  // namespace

// The types are registered first because the canvas template below names components such as
// `CanvasScalerAdvanced`.
ViewTest::ViewTest() {
    using namespace Vyx::Localization;
    RegisterMvvmTypes();
    RegisterToolkitTypes();
    RegisterLocalizationResourcesTypes();
    localization = std::make_shared<Localization>(Locale("en", "", ""),
                                                  std::make_shared<ResourcesLocalizationSource>("LocaleMap"));

    const Engine::RectTransform& canvas = app.Build(CanvasTemplate).transform();
    const auto audio = std::make_shared<LoggedAudio>(_sounds);
    layer = canvas.Find("Views");
    binder = std::make_shared<TypedBinder>(BinderSettings{.uiSoundFactory = audio,
                                                          .uiMusic = audio,
                                                          .localization = localization,
                                                          .tooltipsLayer = canvas.Find("Tooltips"),
                                                          .vfxLayer = canvas.Find("Effects"),
                                                          .vfxTransforms = std::make_shared<VfxTransformCollection>()});
    // Passes a binding error on to the app as a `Base::Exception` that carries the description;
    // the type of the original exception is lost, so a test can only go by the text.
    errorListener = binder->suppressedErrors().Subscribe([this](const std::exception_ptr& error) {
        // The full text also names the binds that failed.
        app.ReportUnhandled(std::make_exception_ptr(Base::Exception(Base::Describe(error))));
    });
    app.Frames();
}

// Runs before the members are destroyed, so the binder and the localization are still there while
// the views are disposed.
ViewTest::~ViewTest() { _views.Dispose(); }

std::shared_ptr<ISceneObjectView> ViewTest::Show(const Base::Value& viewModel) {
    const auto view = _views.Add(binder->CreateChild(viewModel, layer));
    app.Frames();
    return view;
}

std::shared_ptr<ISceneObjectView> ViewTest::Show(const Base::Value& viewModel, std::string_view yaml) {
    // Here the object is built from the text first and the binder attaches to it, while the other
    // overload leaves the creation to the binder.
    const auto view = _views.Add(binder->CreateFromExisting(viewModel, &app.Build(yaml, layer)));
    app.Frames();
    return view;
}

// Returns a single message if the template or the view on its root is missing, as there is nothing
// more to check then. Only the reflective views on the root are asked, so a root with another kind
// of view gives an empty list.
std::vector<std::string> CheckTemplate(const Base::Type& viewModelType, std::string templateName) {
    if (templateName.empty()) templateName = ITypedBinder::TemplateNameFromType(viewModelType);
    const Engine::SceneObject* root = Engine::Resources::LoadTemplate(templateName);
    if (!root) return {"there is no template " + templateName};
    if (!root->GetComponent<ViewBase>()) return {templateName + " has no view on its root"};
    std::vector<std::string> mistakes;
    for (ReflectiveView* view : root->GetComponents<ReflectiveView>()) {
        for (const std::exception_ptr& error : view->Check(viewModelType)) mistakes.push_back(Base::Describe(error));
    }
    return mistakes;
}

}  // namespace Testing
