#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/rx/rx.h"
#include "ui/mvvm/binder_services.h"
#include "ui/mvvm/format_string.h"
#include "ui/mvvm/scene_object_view.h"
#include "ui/mvvm/view.h"

namespace Engine {
class Animator;
class Button;
class CanvasGroup;
class ClipPlayer;
class Dropdown;
class Font;
class Image;
class InputField;
class Label;
class RawImage;
class Selectable;
class Slider;
class Sprite;
class Texture;
}  // namespace Engine

namespace Vyx::Localization {
class ILocalization;
class Locale;
class LocalizedStringId;
}  // namespace Vyx::Localization

namespace Vyx::RxMvvm {

template <class T>
class ISelectionCollectionModel;

/// A stream of any value type. Every stream converts to it.
class AnyStream : public Rx::Observable<Base::Value> {
public:
    template <class T>
    AnyStream(const Rx::Observable<T>& stream) : AnyStream(stream.AsValues(), Base::TypeOf<T>()) {}
    AnyStream(Rx::Observable<Base::Value> values, const Base::Type& valueType)
        : Observable(std::move(values)), _valueType(&valueType.pointeeOrSelf()) {}

    const Base::Type& valueType() const { return *_valueType; }

private:
    const Base::Type* _valueType;
};

/// Which property of a view's part shows or hides it.
enum class ActivityKind { SceneObjectActivity, CanvasEnablement, CanvasGroupAlpha };

/// Which properties of a canvas group follow a shown state.
struct CanvasGroupAspects {
    bool alpha = true;
    bool interactable = false;
    bool blocksRaycasts = true;

    void Apply(Engine::CanvasGroup& group, bool isShown) const;
};

/// Where a tooltip lies, seen from its origin.
enum class TooltipRelativeSide { Top, Bottom, Left, Right };

/// One dropdown option as a template gives it.
struct LocalizedRichTextDropdownEntry {
    std::string id;
    std::string context;
    std::shared_ptr<Engine::Sprite> sprite;
};

/// How particles fly to their destination, and what happens there.
struct ParticleFlightSettings {
    /// A particle within this distance of the destination's centre has arrived.
    float distBounce = 0;
    float speed = 0;
    /// The seconds that a particle flies freely before it is steered.
    float start = 0;
    Engine::Handle<Engine::ClipPlayer> bounceAnimation;
    std::shared_ptr<Engine::AnimationClip> bounceClip;
    /// Has a particle system, simulated in world space, on its root.
    Engine::Handle<Engine::SceneObject> prototype;
    std::string startSoundId;
    std::string bounceSoundId;
    /// Told each time that an arrival plays the bounce animation.
    Rx::Observer<> animationBounce;
};

/// Takes the arguments of a format text, and rewrites the label with each one.
class TextFormatBindFluent : public std::enable_shared_from_this<TextFormatBindFluent> {
public:
    virtual ~TextFormatBindFluent() = default;
    virtual TextFormatBindFluent& WithArg(const std::string& name, Base::Value arg) = 0;
    TextFormatBindFluent& WithObservableArg(const std::string& name, const AnyStream& arg, Bindings& container);
};

/// The same for a localized format, whose arguments may be localized too.
class ILocalizedTextBindFluent : public TextFormatBindFluent {
public:
    ILocalizedTextBindFluent& WithArg(const std::string& name, Base::Value arg) override = 0;
    virtual ILocalizedTextBindFluent& WithLocalizedArg(const std::string& name,
                                                       const Localization::LocalizedStringId& lsid) = 0;
    ILocalizedTextBindFluent& WithObservableArg(const std::string& name, const AnyStream& arg, Bindings& container);
    ILocalizedTextBindFluent& WithObservableLocalizedArg(const std::string& name,
                                                         const Rx::Observable<Localization::LocalizedStringId>& lsid,
                                                         Bindings& container);
};

using RichTextFormatBindFluent = TextFormatBindFluent;
using ILocalizedRichTextBindFluent = ILocalizedTextBindFluent;

using FontProvider =
    std::function<std::shared_ptr<Engine::Font>(const std::string& fontId, const Localization::Locale&)>;

/// What the application sets up for its views. Any of it may be left unset, until a binding needs it.
struct BinderSettings {
    TemplateFactory templateFactory = &TemplateLoader::Load;
    std::shared_ptr<IMvvmLogger> logger;
    std::shared_ptr<IUISoundFactory> uiSoundFactory;
    std::shared_ptr<IUIMusic> uiMusic;
    std::string defaultButtonPressSoundId;
    std::string defaultButtonReleaseSoundId;
    std::shared_ptr<Localization::ILocalization> localization;
    FontProvider fontProvider;
    Engine::Handle<Engine::RectTransform> tooltipsLayer;
    Engine::Handle<Engine::RectTransform> vfxLayer;
    std::shared_ptr<IVfxTransformCollection> vfxTransforms;
    /// Named events from one view to any other.
    Rx::Subject<std::string> eventBus;
};

/// Ties view models to views. See docs/views.md.
///
/// Each operation but those of images checks its arguments, then puts what it creates into `container`. An error while
/// a value is applied is offered to `TrySuppress`. A value for a target that has been destroyed is dropped. The binder
/// must outlive its bindings.
class ITypedBinder {
public:
    using Action = std::function<void()>;
    using TextSetter = std::function<void(const std::string&)>;
    using ActivityFunc = std::function<bool(const std::string&)>;
    using BoolStream = Rx::Observable<bool>;
    using TextStream = Rx::Observable<std::string>;
    using LsidStream = Rx::Observable<Localization::LocalizedStringId>;
    using TextureStream = Rx::Observable<std::shared_ptr<Engine::Texture>>;
    using NameFromViewModel = std::function<std::string(const Base::Value& viewModel)>;
    using NameFromDefault = std::function<std::string(const std::string& defaultName)>;
    using Sides = std::vector<TooltipRelativeSide>;

    virtual ~ITypedBinder() = default;

    virtual const BinderSettings& settings() const = 0;
    /// While anybody listens here, binding errors come here instead of being thrown.
    virtual Rx::Observable<std::exception_ptr> suppressedErrors() = 0;
    /// True if a listener took the error.
    virtual bool TrySuppress(const std::exception_ptr& exception) = 0;

    const std::shared_ptr<IMvvmLogger>& logger() const { return settings().logger; }
    const std::shared_ptr<IUISoundFactory>& uiSoundFactory() const { return settings().uiSoundFactory; }
    const std::shared_ptr<IUIMusic>& uiMusic() const { return settings().uiMusic; }
    const std::shared_ptr<Localization::ILocalization>& localization() const { return settings().localization; }
    const std::shared_ptr<IVfxTransformCollection>& vfxTransforms() const { return settings().vfxTransforms; }
    Rx::Subject<std::string> eventBus() const { return settings().eventBus; }

    /// Runs `step`, and rethrows its error only if that is not suppressed.
    void Guard(Base::FunctionRef<void()> step);

    // Views

    /// Binds every view on the object itself, in component order.
    void Bind(const Base::Value& viewModel, Engine::SceneObject* sceneObject, Bindings& container);
    /// The view model's class name, cut before "ViewModel".
    static std::string TemplateNameFromViewModel(const Base::Value& viewModel);
    static std::string TemplateNameFromType(const Base::Type& viewModelType);
    /// Each of these gives a bound view that owns its object.
    std::shared_ptr<ISceneObjectView> Create(const Base::Value& viewModel) { return CreateChild(viewModel, nullptr); }
    std::shared_ptr<ISceneObjectView> CreateChild(const Base::Value& viewModel, Engine::Transform* parent);
    std::shared_ptr<ISceneObjectView> CreateChild(const Base::Value& viewModel, Engine::Transform* parent,
                                                  const NameFromViewModel& formatTemplateName);
    std::shared_ptr<ISceneObjectView> CreateFromExisting(const Base::Value& viewModel,
                                                         Engine::SceneObject* viewSceneObject);

    // Child views: a clone of a prototype, a template found by name, or a part that is already there. A null view
    // model hides or removes the child.

    void BindPrototypedChildToProperty(const Base::Value& subviewModel, Engine::SceneObject* prototype,
                                       Engine::Transform* parent, Bindings& container);
    void BindPrototypedChildToObservable(const AnyStream& observable, Engine::SceneObject* prototype,
                                         Engine::Transform* parent, Bindings& container);
    void BindFabricatedChildToProperty(const Base::Value& subviewModel, Engine::Transform* parent, Bindings& container);
    void BindFabricatedChildToObservable(const AnyStream& observable, Engine::Transform* parent, Bindings& container);
    void BindContextFabricatedChildToObservable2(const AnyStream& observable, Engine::Transform* parent,
                                                 Bindings& container, NameFromViewModel formatTemplateName);
    void BindContextFabricatedChildToObservable(const AnyStream& observable, Engine::Transform* parent,
                                                Bindings& container, NameFromDefault formatTemplateName);
    void BindContextFabricatedChildToProperty(const Base::Value& viewModel, Engine::Transform* parent,
                                              Bindings& container, NameFromDefault formatTemplateName);
    void BindSubviewToProperty(const Base::Value& subviewModel, Engine::SceneObject* subviewRoot, Bindings& container);
    void BindSubviewCanvasToProperty(const Base::Value& subviewModel, Engine::Canvas* subviewCanvas,
                                     Bindings& container);
    void BindSubviewCanvasGroupToProperty(const Base::Value& subviewModel, Engine::CanvasGroup* subviewCanvasGroup,
                                          Bindings& container);
    void BindSubviewToObservable(const AnyStream& observable, Engine::SceneObject* subviewRoot, Bindings& container);
    void BindSubviewCanvasToObservable(const AnyStream& observable, Engine::Canvas* subviewCanvas, Bindings& container);
    void BindSubviewCanvasGroupToObservable(const AnyStream& observable, Engine::CanvasGroup* subviewCanvasGroup,
                                            Bindings& container);

    // Showing and enabling. An activity function gets each value as text, and "<null>" for none.

    void BindActivityToBool(bool isActive, Engine::SceneObject* targetSceneObject, Bindings& container);
    void BindCanvasToBool(bool isActive, Engine::Canvas* targetCanvas, Bindings& container);
    void BindCanvasGroupToBool(bool isActive, Engine::CanvasGroup* targetCanvasGroup, CanvasGroupAspects aspects,
                               Bindings& container);
    void BindActivityToObservableBool(const BoolStream& observableActivity, Engine::SceneObject* targetSceneObject,
                                      bool invert, Bindings& container);
    void BindCanvasToObservableBool(const BoolStream& observableActivity, Engine::Canvas* targetCanvas, bool invert,
                                    Bindings& container);
    void BindCanvasGroupToObservableBool(const BoolStream& observableActivity, Engine::CanvasGroup* targetCanvasGroup,
                                         bool invert, CanvasGroupAspects aspects, Bindings& container);
    void BindActivityToObservable(const AnyStream& observable, ActivityFunc activityFunc,
                                  Engine::SceneObject* targetSceneObject, Bindings& container);
    void BindCanvasToObservable(const AnyStream& observable, ActivityFunc activityFunc, Engine::Canvas* targetCanvas,
                                Bindings& container);
    void BindCanvasGroupToObservable(const AnyStream& observable, ActivityFunc activityFunc,
                                     Engine::CanvasGroup* targetCanvasGroup, CanvasGroupAspects aspects,
                                     Bindings& container);
    /// Lifts the object to its own sorting order while the stream is true and the object is switched on.
    void BindCanvasToObservable(const BoolStream& observable, Engine::SceneObject* sceneObject, int order,
                                Bindings& container);
    void BindInteractivityToBool(bool isInteractive, Engine::Selectable* selectable, Bindings& container);
    void BindInteractivityToObservableBool(const BoolStream& observableBool, Engine::Selectable* selectable,
                                           bool invert, Bindings& container);

    // Animator parameters. A value is written again whenever the object is enabled; a trigger sent meanwhile is lost.

    void BindAnimatorTriggerToObservableEvent(const Rx::Observable<>& observable, const std::string& propertyName,
                                              Engine::Animator* animator, Bindings& container);
    void BindAnimatorParamToObservableInt(const Rx::Observable<int>& observableInt, const std::string& propertyName,
                                          Engine::Animator* animator, Bindings& container);
    void BindAnimatorParamToObservableFloat(const Rx::Observable<float>& observableFloat,
                                            const std::string& propertyName, Engine::Animator* animator,
                                            Bindings& container);
    void BindAnimatorParamToObservableBool(const BoolStream& observableBool, const std::string& propertyName,
                                           Engine::Animator* animator, Bindings& container);
    /// Drives one bool parameter "name=Member" for each member of a described enum.
    void BindAnimatorToObservableEnum(const AnyStream& observable, const std::string& propertyName,
                                      Engine::Animator* animator, Bindings& container);

    // Buttons. A button bound to a command is interactable while the command can be executed.

    void BindButtonToAction(Action action, Engine::Button* button, Bindings& container);
    void BindButtonToAction(Action action, Engine::Button* button, const std::string& pressSoundId,
                            const std::string& releaseSoundId, Bindings& container);
    void BindButtonToReactiveCommand(const Rx::Command<>& reactiveCommand, Engine::Button* button, Bindings& container);
    void BindButtonToReactiveCommand(const Rx::Command<>& reactiveCommand, Engine::Button* button,
                                     const std::string& pressSoundId, const std::string& releaseSoundId,
                                     Bindings& container);
    void BindButtonToActionMouseDown(Action action, Engine::Button* button, Bindings& container);
    void BindButtonToActionMouseUp(Action action, Engine::Button* button, Bindings& container);
    void BindButtonToActionMouseExit(Action action, Engine::Button* button, Bindings& container);
    /// The action gets each drag's movement since the previous one.
    void BindButtonToActionMouseMove(std::function<void(Engine::Vector2)> action, Engine::Button* button,
                                     Bindings& container);
    void BindButtonToActionMouseDown(const Rx::Command<>& action, Engine::Button* button, Bindings& container);
    void BindButtonToActionMouseUp(const Rx::Command<>& action, Engine::Button* button, Bindings& container);
    void BindButtonToActionMouseExit(const Rx::Command<>& action, Engine::Button* button, Bindings& container);
    void BindButtonToActionMouseMove(const Rx::Command<Engine::Vector2>& action, Engine::Button* button,
                                     Bindings& container);

    // Sliders

    void BindSliderValueToFloat(float value, Engine::Slider* slider, Bindings& container);
    void BindSliderValueToObservableFloat(const Rx::Observable<float>& values, Engine::Slider*, Bindings&);
    void BindSliderValueToObservableInt(const Rx::Observable<int>& values, Engine::Slider*, Bindings&);
    void BindSliderValueToObservableLong(const Rx::Observable<int64_t>& values, Engine::Slider*, Bindings&);
    void BindSliderMinValueToFloat(float minValue, Engine::Slider* slider, Bindings& container);
    void BindSliderMinValueToObservableFloat(const Rx::Observable<float>& values, Engine::Slider*, Bindings&);
    void BindSliderMinValueToObservableInt(const Rx::Observable<int>& values, Engine::Slider*, Bindings&);
    void BindSliderMinValueToObservableLong(const Rx::Observable<int64_t>& values, Engine::Slider*, Bindings&);
    void BindSliderMaxValueToFloat(float maxValue, Engine::Slider* slider, Bindings& container);
    void BindSliderMaxValueToObservableFloat(const Rx::Observable<float>& values, Engine::Slider*, Bindings&);
    void BindSliderMaxValueToObservableInt(const Rx::Observable<int>& values, Engine::Slider*, Bindings&);
    void BindSliderMaxValueToObservableLong(const Rx::Observable<int64_t>& values, Engine::Slider*, Bindings&);
    void BindSliderInputToFloatSetter(std::function<void(float)> setter, Engine::Slider* slider, Bindings& container);

    // Input fields and dropdowns. Those that take a property bind both ways.

    void BindInputFieldToStringSetter(TextSetter setter, Engine::InputField* inputField, Bindings& container);
    void BindRichTextInputFieldToStringSetter(TextSetter setter, Engine::InputField* richTextInputField,
                                              Bindings& container);
    void BindRichTextInputFieldToReactiveString(const Rx::Property<std::string>& reactiveProperty,
                                                Engine::InputField* richTextInputField, Bindings& container);
    void BindRichTextInputSubmitToAction(Action action, Engine::InputField* richTextInputField, Bindings& container);
    /// Without entries, the dropdown keeps its own options.
    void BindRichTextDropdownToReactiveInt(const Rx::Property<int>& reactiveProperty,
                                           Engine::Dropdown* richTextDropdown,
                                           const std::vector<LocalizedRichTextDropdownEntry>& entries,
                                           Bindings& container);
    void BindRichTextDropdownToLsidsCollection(
        const std::shared_ptr<ISelectionCollectionModel<Localization::LocalizedStringId>>& lsids,
        Engine::Dropdown* richTextDropdown, Bindings& container);

    // Texts. A format label is not written until its first argument comes.

    void BindTextToString(const std::string& stringPropertyValue, Engine::Label* text, Bindings& container);
    void BindTextToObservableString(const TextStream& observableString, Engine::Label* text, Bindings& container);
    /// Shows each value's text form, and "<null>" for none.
    void BindTextToObservable(const AnyStream& observable, Engine::Label* text, Bindings& container);
    std::shared_ptr<TextFormatBindFluent> BindTextFormat(Engine::Label* text, FormatString formatString);
    void BindRichTextToString(const std::string& stringPropertyValue, Engine::Label* richTextLabel,
                              Bindings& container);
    void BindRichTextToObservableString(const TextStream& observableString, Engine::Label* richTextLabel,
                                        Bindings& container);
    void BindRichTextToObservable(const AnyStream& observable, Engine::Label* richTextLabel, Bindings& container);
    std::shared_ptr<RichTextFormatBindFluent> BindRichTextFormat(Engine::Label* richTextLabel,
                                                                 FormatString formatString);

    // Localized texts follow the language. An unknown key shows its id, a blank and its context.

    void BindLocalizedTextStatic(Engine::Label* text, const std::string& localizationId,
                                 const std::string& localizationContext, const std::string& fontId,
                                 Bindings& container);
    void BindLocalizedTextDynamic(const LsidStream& observable, Engine::Label* text, const std::string& fontId,
                                  Bindings& container);
    std::shared_ptr<ILocalizedTextBindFluent> BindLocalizedTextStaticFormat(Engine::Label* text,
                                                                            const std::string& localizationId,
                                                                            const std::string& localizationContext,
                                                                            const std::string& fontId,
                                                                            Bindings& container);
    std::shared_ptr<ILocalizedTextBindFluent> BindLocalizedTextDynamicFormat(Engine::Label* text,
                                                                             const LsidStream& observableLsid,
                                                                             const std::string& fontId,
                                                                             Bindings& container);
    void BindLocalizedRichTextStatic(Engine::Label* richTextLabel, const std::string& localizationId,
                                     const std::string& localizationContext, Bindings& container);
    void BindLocalizedRichTextDynamic(const LsidStream& observable, Engine::Label* richTextLabel, Bindings& container);
    std::shared_ptr<ILocalizedRichTextBindFluent> BindLocalizedRichTextStaticFormat(
        Engine::Label* richTextLabel, const std::string& localizationId, const std::string& localizationContext,
        Bindings& container);
    std::shared_ptr<ILocalizedRichTextBindFluent> BindLocalizedRichTextDynamicFormat(Engine::Label* richTextLabel,
                                                                                     const LsidStream& observableLsid,
                                                                                     Bindings& container);

    // Images. A text is a resource path; a null texture changes nothing. Their arguments are not checked: each value
    // for a missing image is an error offered to `TrySuppress`.

    void BindImageRawToObservableIGameTexture(const TextureStream& observable, Engine::RawImage* image, Bindings&);
    void BindImageRawToObservableTexture(const TextStream& observable, Engine::RawImage* image, Bindings&);
    void BindImageObservableTexture(const TextureStream& observable, Engine::Image* image, Bindings&);
    void BindImageObservableStringTexture(const TextStream& observable, Engine::Image* image, Bindings&);
    void BindImageObservableFill(const Rx::Observable<float>& observable, Engine::Image* image, Bindings&);
    void BindImageObservableColor(const Rx::Observable<Engine::Color>& observable, Engine::Image* image, Bindings&);
    /// A text that is no colour gives white.
    void BindImageObservableHtmlColor(const TextStream& observable, Engine::Image* image, Bindings&);

    // Sounds

    /// Plays on true. On false, music always stops.
    void BindSoundToObservable(const std::string& soundId, const BoolStream& observable, bool shouldInterruptSelf,
                               bool isMusic, bool stopOnFalseValue, bool stopOnDispose, Bindings& container);
    void BindSoundToObjectEnablement(const std::string& soundId, Engine::SceneObject* targetObject,
                                     bool playAtStartIfEnabled, bool stopOnDisable, bool playOnlyOnce,
                                     bool shouldInterruptSelf, bool isMusic, bool stopOnDispose, Bindings& container);
    /// Plays the sound of each id.
    void BindSound(const TextStream& observable, bool shouldInterruptSelf, bool stopOnDispose, Bindings& container);

    // Particle flights, between fixed places or between the markers that each event names

    void BindVFXParticleToObservable(const Rx::Observable<VFXParticleEvt>& observable,
                                     const ParticleFlightSettings& flight, Engine::RectTransform* destination,
                                     Engine::Transform* sourcePosition, Bindings& container);
    void BindVFXParticleToObservable(const Rx::Observable<VFXParticleEvt>& observable,
                                     const ParticleFlightSettings& flight, Bindings& container);

    // Tooltips. `viewModel` is a stream of tooltip view models; null removes the tooltip.

    void BindTooltipToObservable(const AnyStream& viewModel, Engine::RectTransform* prototype,
                                 Engine::RectTransform* origin, Sides supportedDirections, Bindings& container);
    void BindTooltipActivityToObservable(const BoolStream& isActive, Engine::RectTransform* prototype,
                                         Engine::RectTransform* origin, Sides supportedDirections, Bindings& container);
    void BindTooltipActivityToObservable(const AnyStream& viewModel, const BoolStream& isActive,
                                         Engine::RectTransform* prototype, Engine::RectTransform* origin,
                                         Sides supportedDirections, Bindings& container);
};

/// The application's one binder.
class TypedBinder final : public ITypedBinder {
public:
    explicit TypedBinder(BinderSettings settings = {}) : _settings(std::move(settings)) {}

    const BinderSettings& settings() const override { return _settings; }
    BinderSettings& settings() { return _settings; }
    Rx::Observable<std::exception_ptr> suppressedErrors() override { return _suppressedErrors; }
    bool TrySuppress(const std::exception_ptr& exception) override;

private:
    BinderSettings _settings;
    Rx::Subject<std::exception_ptr> _suppressedErrors;
};

}  // namespace Vyx::RxMvvm
