#pragma once

// Components that the templates of several screens share.

#include <optional>
#include <vector>

#include "app/shell/widgets.h"
#include "ui/lists/children_list.h"
#include "ui/mvvm/bind_base.h"

namespace Engine {
class Graphic;
}

namespace Qev::Qaz::UI {

/// A children list on a grid, which pads its last row with fillers.
class GridLayoutWithFillerChildList final : public Vyx::RxMvvm::ChildrenList {
public:
    /// Without one, the fillers are empty.
    Engine::Handle<Engine::SceneObject> fillerTemplate;

    void ResetChildren() override;
    void SetChildren(std::shared_ptr<Vyx::RxMvvm::ICollectionChildrenFactory> childrenFactory) override;
    void Insert(int index) override;
    void Remove(int index) override;

protected:
    void OnRectSizeChanged() override { RefreshFillers(); }

private:
    int FillersNeeded() const;
    void RefreshFillers();
    Engine::SceneObject& GetNewFiller(int number) const;

    std::vector<Engine::Handle<Engine::SceneObject>> _fillers;
};

/// Shows the one of its variants that a seed picks: an int, or a stream of them.
class RandomVariantActiveBind final : public Vyx::RxMvvm::BindBase {
public:
    std::string memberName;
    std::vector<Engine::Handle<Engine::SceneObject>> variants;

    void ReflectViewModelType(const Base::Type& viewModelType) override;
    void ReflectiveBind(const Base::Value& viewModel, Vyx::RxMvvm::ITypedBinder& binder,
                        Vyx::RxMvvm::Bindings& container) override;

private:
    void Reevaluate(int seed) const;

    Vyx::RxMvvm::Getter _seed;
};

/// Keeps a heading at the top of the scroll view for as long as some of its container is below there.
class ScrollLockHelper final : public Engine::Component {
public:
    /// The top margin, then the bottom margin.
    Engine::Vector2 paddingVertical;
    Engine::Handle<Engine::RectTransform> container;

protected:
    void OnStart() override;

private:
    void KeepInside(const Engine::RectTransform& viewport) const;
};

namespace Meta {

/// Greys graphics out through copies of their materials. One without a material uses the shared saturation shader.
class GrayscaleView final : public Vyx::RxMvvm::View<IGrayscalableViewModel> {
public:
    std::vector<Engine::Handle<Engine::Graphic>> images;

    void Bind(const std::shared_ptr<IGrayscalableViewModel>& viewModel, Vyx::RxMvvm::ITypedBinder& binder,
              Vyx::RxMvvm::Bindings& container) override;
};

/// Something that can be tinted, from 0 to 1.
class IUITintGroup {
public:
    virtual ~IUITintGroup() = default;
    virtual float tint() const = 0;
    virtual void SetTint(float tint) = 0;
};

/// Moves the saturation and the brightness of graphics, but not their hue, toward those of a colour.
class UITintGroup final : public Engine::Component, public IUITintGroup {
public:
    Engine::Color target;
    std::vector<Engine::Handle<Engine::Graphic>> graphics;

    float tint() const override { return _tint; }
    void SetTint(float tint) override;
    void Rebuild() const;

protected:
    void OnCreated() override;

private:
    std::vector<std::pair<Engine::Handle<Engine::Graphic>, Engine::Color>> _colorCache;
    float _tint = 0;
};

}  // namespace Meta
}  // namespace Qev::Qaz::UI

namespace UI::Utils {

/// Switches its object off some seconds after each time that it is switched on.
class CountdownDisabler final : public Engine::Component {
public:
    float duration = 0;

protected:
    void OnEnabled() override { _time = duration; }
    void OnUpdate() override;

private:
    float _time = 0;
};

}  // namespace UI::Utils
