/*
 * Implements small, separate view components that react to bindings, scrolling or frame updates.
 * Grid lists pad their last row, variants and grey looks follow values from a view model, and a
 * tint group recolours its graphics. Where a component changes materials or colours, it keeps the
 * originals, to put them back or to start from them again.
 */
#include "app/shell/view_helpers.h"

#include "engine/assets/resources.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_components.h"
#include "match/simulation/math/random_helper.h"

namespace Qev::Qaz::UI {

using Engine::Color;
using Engine::Handle;
using Vyx::RxMvvm::Bindings;
using Vyx::RxMvvm::ITypedBinder;

void GridLayoutWithFillerChildList::ResetChildren() {
    // The base class goes first in each of these overrides, because FillersNeeded counts the
    // children after the change.
    ChildrenList::ResetChildren();
    RefreshFillers();
}

void GridLayoutWithFillerChildList::SetChildren(
    std::shared_ptr<Vyx::RxMvvm::ICollectionChildrenFactory> childrenFactory) {
    ChildrenList::SetChildren(std::move(childrenFactory));
    RefreshFillers();
}

void GridLayoutWithFillerChildList::Insert(int index) {
    ChildrenList::Insert(index);
    RefreshFillers();
}

void GridLayoutWithFillerChildList::Remove(int index) {
    ChildrenList::Remove(index);
    RefreshFillers();
}

int GridLayoutWithFillerChildList::FillersNeeded() const {
    if (ChildrenCount() == 0) return 0;
    const Engine::Grid& grid = Base::Deref(GetComponent<Engine::Grid>());
    // One spacing is added because n cells have only n - 1 gaps: a width of 340 with 20 padding,
    // cells of 100 and spacing of 10 gives 330 / 110 = 3 columns. The lower bound of 1 on the
    // divisor prevents a division by zero.
    const float room = transform().rect().width - grid.padding.total(Engine::Axis::Horizontal) + grid.spacing.x;
    const int fitting = static_cast<int>(room / std::max(1.f, grid.cellSize.x + grid.spacing.x));
    const int columns = grid.columns > 0 ? grid.columns : fitting;
    // With 3 columns, 7 children need 2 fillers and 6 need none; the outer modulo turns 3 into 0.
    return columns > 0 ? (columns - ChildrenCount() % columns) % columns : 0;
}

void GridLayoutWithFillerChildList::RefreshFillers() {
    const int needed = FillersNeeded();
    while (Base::Count(_fillers) < needed) _fillers.emplace_back(&GetNewFiller(Base::Count(_fillers)));
    for (int index = 0; Engine::SceneObject * filler : _fillers) {
        if (!filler) continue;
        // Moves the fillers behind children that were added since, so they close the last row.
        // Surplus ones are switched off and kept for later.
        filler->transform().SetAsLastSibling();
        filler->SetActive(index++ < needed);
    }
}

Engine::SceneObject& GridLayoutWithFillerChildList::GetNewFiller(int number) const {
    return fillerTemplate ? Engine::Instantiate(*fillerTemplate, &transform())
                          : Engine::SceneObject::Create(Base::Format("filler{0}", number), &transform());
}

// Must run before ReflectiveBind, which reads _seed.
void RandomVariantActiveBind::ReflectViewModelType(const Base::Type& viewModelType) {
    if (memberName.empty()) Fail("memberName must not be empty when binding button");
    _seed = GetPropertyGetMethod(viewModelType, memberName);
}

void RandomVariantActiveBind::ReflectiveBind(const Base::Value& viewModel, ITypedBinder&, Bindings& container) {
    // A plain int is read once; only a stream can change the choice while the view stays bound.
    if (_seed.Is<int>()) return Reevaluate(_seed.As<int>(viewModel));
    if (!_seed.IsStreamOf<int>()) {
        Fail(Base::Format("Property {0} on view model {1} must be of type IObservable<int> or int to be used for {2}",
                          memberName, viewModel.type().name(), *this));
    }
    const auto show = [self = Handle(this)](int seed) {
        if (self) self->Reevaluate(seed);
    };
    _seed.StreamOf<int>(viewModel).Subscribe(show).AddTo(container);
}

void RandomVariantActiveBind::Reevaluate(int seed) const {
    if (variants.empty()) return;
    const int chosen = Portable::RandomHelper::Range(0, Base::Count(variants), seed);
    for (int index = 0; const auto& variant : variants) variant->SetActive(index++ == chosen);
}

void ScrollLockHelper::OnStart() {
    const auto* view = GetComponentInParent<Engine::ScrollView>();
    if (view) view->onValueChanged().Subscribe([this, view] { KeepInside(view->viewport()); }).AddTo(*this);
}

// Keeps this object at the top of the viewport while the container scrolls past, but within the
// container. With viewport top 0, container top 150 and upper padding 10, it sits at -160. If it
// is 100 high, the container 500 and lower padding 20, it goes no lower than -380.
void ScrollLockHelper::KeepInside(const Engine::RectTransform& viewport) const {
    if (!sceneObject().activeInHierarchy()) return;
    const Engine::Rect bounds = Engine::RectUtility::RelativeRect(*container, viewport);
    const float top = viewport.rect().yMax() - bounds.yMax() - paddingVertical.x;
    const float lowest = transform().rect().height - container->rect().height + paddingVertical.y;
    transform().SetAnchoredPosition({0, top < lowest ? lowest : std::min(top, 0.f)});
}

namespace Meta {
namespace {

float ValueOf(Color color) { return std::max({color.r, color.g, color.b}); }

float SaturationOf(Color color) {
    const float value = ValueOf(color);
    // Black counts as unsaturated, which also avoids a division by zero.
    return value > 0 ? 1 - std::min({color.r, color.g, color.b}) / value : 0;
}

/// An opaque colour of the same hue. A grey counts as red.
Color WithSaturationAndValue(Color color, float saturation, float value) {
    // The spread equals the greatest channel minus the least, so belowTop runs from 0 at the
    // greatest to 1 at the least. For (0.8, 0.4, 0.2) it is 0, 0.67 and 1; saturation 0.5 with
    // value 1 then gives (1, 0.67, 0.5).
    const float spread = ValueOf(color) * SaturationOf(color);
    Color result;
    for (int channel = 0; channel < 3; ++channel) {
        const float belowTop = spread > 0 ? (ValueOf(color) - color[channel]) / spread : channel == 0 ? 0.f : 1.f;
        result[channel] = value * (1 - saturation * belowTop);
    }
    return result;
}

std::shared_ptr<Engine::Material> MakeGreyCopy(const std::shared_ptr<Engine::Material>& own) {
    const auto copy =
        (own ? own : Engine::Resources::Require<Engine::Material>("Conf/UiMaterials#Saturation"))->Clone();
    copy->EnableKeyword("_UI_SATURATION_CONTROL");
    return copy;
}

}  // namespace

void GrayscaleView::Bind(const std::shared_ptr<IGrayscalableViewModel>& viewModel, ITypedBinder&, Bindings& container) {
    struct Look {
        Handle<Engine::Graphic> graphic;
        std::shared_ptr<Engine::Material> own, grey;
    };
    std::vector<Look> looks;
    for (const Handle<Engine::Graphic>& image : images) {
        // Graphics that share a material also share one grey copy.
        const auto twin = std::ranges::find(looks, image->material(), &Look::own);
        looks.push_back({image, image->material(), twin != looks.end() ? twin->grey : MakeGreyCopy(image->material())});
    }
    const auto apply = [looks](float saturation) {
        for (const auto& [graphic, own, grey] : looks) {
            grey->SetFloat("_Saturation", saturation);
            if (graphic) graphic->SetMaterial(saturation < 1 ? grey : own);
        }
    };
    viewModel->saturation().DistinctUntilChanged().Subscribe(apply).AddTo(container);
    // A pooled view would otherwise take the grey copies for its own materials.
    container.OnDispose([apply] { apply(1); });
}

void UITintGroup::SetTint(float tint) {
    _tint = tint;
    Rebuild();
}

void UITintGroup::Rebuild() const {
    // Starts from the cached colours, not the current ones, so repeated tints do not add up.
    // Before OnCreated the cache is empty, and SetTint only stores _tint for it.
    for (const auto& [graphic, color] : _colorCache) {
        const float saturation = Engine::Math::Lerp(SaturationOf(color), SaturationOf(target), _tint);
        const float value = Engine::Math::Lerp(ValueOf(color), ValueOf(target), _tint);
        if (graphic) graphic->SetColor(WithSaturationAndValue(color, saturation, value));
    }
}

void UITintGroup::OnCreated() {
    for (const Handle<Engine::Graphic>& graphic : graphics) _colorCache.emplace_back(graphic, graphic->color());
    Rebuild();
}

}  // namespace Meta
}  // namespace Qev::Qaz::UI

void UI::Utils::CountdownDisabler::OnUpdate() {
    // Runs out in the first frame that brings _time to zero or below.
    _time -= Base::FrameLoop::Current().deltaTime();
    if (_time <= 0) sceneObject().SetActive(false);
}
