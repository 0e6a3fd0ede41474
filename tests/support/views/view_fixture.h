#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/localization/localization.h"
#include "support/driver/app_driver.h"
#include "ui/mvvm/typed_binder.h"

namespace Testing {

/// A canvas of the design size with a binder and the game's English texts, to show view models on. A binding error
/// reaches the frame loop's hook, and so fails the test unless it takes it with `app.TakeErrors()`.
class ViewTest : public AppTest {
protected:
    ViewTest();
    ~ViewTest() override;

    /// Shows a view model in its own template, or in one built from text, and runs a frame.
    std::shared_ptr<Vyx::RxMvvm::ISceneObjectView> Show(const Base::Value& viewModel);
    std::shared_ptr<Vyx::RxMvvm::ISceneObjectView> Show(const Base::Value& viewModel, std::string_view yaml);

    /// What the views have done with sounds and music: "play tap", "stop tap", "music music_home", "stop music".
    const std::vector<std::string>& sounds() const { return *_sounds; }

    /// Where the views go; the effect and tooltip layers lie above it.
    Engine::Handle<Engine::RectTransform> layer;
    std::shared_ptr<Vyx::Localization::Localization> localization;
    std::shared_ptr<Vyx::RxMvvm::TypedBinder> binder;
    /// Dispose it to have binding errors thrown.
    Base::Disposable errorListener;

private:
    std::shared_ptr<std::vector<std::string>> _sounds = std::make_shared<std::vector<std::string>>();
    Base::CompositeDisposable _views;
};

/// The members that a template's reflective views name and a view model class lacks, as messages. Without a name, it
/// is the template of that class.
std::vector<std::string> CheckTemplate(const Base::Type& viewModelType, std::string templateName = {});

}  // namespace Testing
