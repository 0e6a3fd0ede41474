#include "ui/lists/list_bindings.h"

#include "engine/assets/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_view.h"
#include "ui/lists/smooth_scroll.h"

namespace Vyx::RxMvvm {
namespace {

using Engine::Handle;
using Engine::SceneObject;

/// Turns a list's events into calls on its control, and makes the control's children.
class SelectionCollectionBinding final : public ICollectionChildrenFactory,
                                         public Base::ISubscription,
                                         public std::enable_shared_from_this<SelectionCollectionBinding> {
public:
    SelectionCollectionBinding(std::shared_ptr<ISelectionCollection> collection, ISelectionCollectionControl* control,
                               SceneObject* prototype, ITypedBinder& binder)
        : _collection(std::move(collection)), _control(control), _prototype(prototype), _binder(binder) {}

    void Connect() {
        Relay(_collection->ObserveAddedIndex(), &ICollectionControl::Insert);
        Relay(_collection->ObserveRemovedIndex(), &ICollectionControl::Remove);
        Relay(_collection->ObserveReplacedIndex(), &ICollectionControl::Replace);
        _collection->ObserveReset().Subscribe([this] { ShowAll(); }).AddTo(_subscriptions);
        Copy(_collection->selectionIndex(), _control->selectionIndex());
        Copy(_control->selectionIndex(), _collection->selectionIndex());
        // A prototype outside of any scene is a template, which others clone too.
        if (_prototype && _prototype->scene()) _prototype->SetActive(false);
        ShowAll();
    }

    void Dispose() override {
        if (_subscriptions.IsDisposed()) return;
        const auto alive = shared_from_this();
        _subscriptions.Dispose();
        if (_control) _control->ResetChildren();
        for (SceneObject* clone : std::exchange(_pool, {})) Engine::Destroy(clone);
    }

    std::shared_ptr<IDisposableSceneObject> Create(int index, Engine::Transform& parent, int siblingIndex) override {
        const auto alive = shared_from_this();
        return _prototype ? CreateFromPrototype(index, parent, siblingIndex)
                          : CreateFromTemplate(index, parent, siblingIndex);
    }

    int childCount() const override { return _collection->Count(); }

    const SceneObject& LoadPrototype(int index) const override {
        const std::string name = ITypedBinder::TemplateNameFromViewModel(_collection->ValueAt(index));
        if (const SceneObject* found = Engine::Resources::LoadTemplate(name)) return *found;
        throw Base::InvalidOperationException("Couldn't load template " + name + " from resources");
    }

    std::shared_ptr<ISceneObjectView> Bind(SceneObject& viewInstance, int index) override {
        const auto view = std::make_shared<SceneObjectView>(&viewInstance, false);
        _binder.Bind(_collection->ValueAt(index), &viewInstance, view->binds());
        return view;
    }

private:
    void Relay(const Rx::Observable<int>& indices, void (ICollectionControl::*change)(int)) {
        const auto tellControl = [control = _control, change](int index) {
            if (control) (control.get()->*change)(index);
        };
        indices.Subscribe(tellControl).AddTo(_subscriptions);
    }

    void Copy(const Rx::Property<int>& from, const Rx::Property<int>& to) {
        from.Subscribe([to](int index) { to.Set(index); }).AddTo(_subscriptions);
    }

    void ShowAll() {
        if (_control) _control->SetChildren(shared_from_this());
    }

    /// An item whose view fails still gets a child, so that the others keep their positions.
    std::shared_ptr<ISceneObjectView> CreateFromTemplate(int index, Engine::Transform& parent, int siblingIndex) {
        std::shared_ptr<ISceneObjectView> view;
        _binder.Guard([&] { view = _binder.CreateChild(_collection->ValueAt(index), &parent); });
        if (!view) view = std::make_shared<SceneObjectView>(&SceneObject::Create("Placeholder", &parent), true);
        if (SceneObject* object = view->sceneObject()) object->transform().SetSiblingIndex(siblingIndex);
        return view;
    }

    std::shared_ptr<ISceneObjectView> CreateFromPrototype(int index, Engine::Transform& parent, int siblingIndex) {
        SceneObject& clone = TakeClone(parent);
        clone.transform().SetSiblingIndex(siblingIndex);
        clone.SetActive(true);
        const auto view = Bind(clone, index);
        view->binds().OnDispose([binding = shared_from_this(), handle = Handle(&clone)] { binding->Recycle(handle); });
        return view;
    }

    SceneObject& TakeClone(Engine::Transform& parent) {
        while (!_pool.empty()) {
            SceneObject* clone = _pool.back();
            _pool.pop_back();
            if (clone) return *clone;
        }
        return Engine::Instantiate(*_prototype, &parent);
    }

    void Recycle(SceneObject* clone) {
        if (!clone) return;
        clone->SetActive(false);
        clone->transform().SetAsLastSibling();
        if (_subscriptions.IsDisposed()) return Engine::Destroy(clone);
        _pool.emplace_back(clone);
    }

    std::shared_ptr<ISelectionCollection> _collection;
    Handle<ISelectionCollectionControl> _control;
    Handle<SceneObject> _prototype;
    ITypedBinder& _binder;
    Base::CompositeDisposable _subscriptions;
    std::vector<Handle<SceneObject>> _pool;
};

/// Applies each value to the scroll view for as long as that exists.
template <class T, class Apply>
void BindScrolling(ITypedBinder& binder, const Rx::Observable<T>& values, Engine::ScrollView& scrollView,
                   Bindings& container, Apply apply) {
    const auto onValue = [&binder, apply, view = Handle(&scrollView),
                          scroll = Handle(&SmoothScrollTo::Of(scrollView))](const T& value) {
        if (view && scroll) binder.Guard([&] { apply(*scroll, *view, value); });
    };
    values.Subscribe(onValue).AddTo(container);
}

}  // namespace

void BindSelectionCollection(ITypedBinder& binder, std::shared_ptr<ISelectionCollection> collection,
                             ISelectionCollectionControl* control, SceneObject* prototype, Bindings& container) {
    if (!collection) throw Base::ArgumentNullException("collection");
    if (!control) throw Base::ArgumentNullException("control");
    const auto binding =
        std::make_shared<SelectionCollectionBinding>(std::move(collection), control, prototype, binder);
    container.Add(binding);
    if (!container.IsDisposed()) binding->Connect();
}

void BindScrollRectHelpNormalize(ITypedBinder& binder, const Rx::Observable<Engine::Vector2>& position,
                                 Engine::ScrollView& scrollView, Bindings& container) {
    BindScrolling(binder, position, scrollView, container,
                  [](SmoothScrollTo& scroll, auto&, Engine::Vector2 target) { scroll.MoveTo(target).Forget(); });
}

void BindScrollRectHelpEnable(ITypedBinder& binder, const Rx::Observable<bool>& isEnabled,
                              Engine::ScrollView& scrollView, Bindings& container) {
    BindScrolling(binder, isEnabled.DistinctUntilChanged(), scrollView, container,
                  [](SmoothScrollTo& scroll, auto&, bool on) { on ? scroll.EnableScroll() : scroll.DisableScroll(); });
}

void BindScrollSelectionItem(ITypedBinder& binder, const Rx::Observable<int>& index, Engine::ScrollView& scrollView,
                             ICollectionControlHelper* list, Bindings& container) {
    const auto scrollToChild = [list = Handle(list)](SmoothScrollTo& scroll, Engine::ScrollView& view, int child) {
        // The child may have been added in this very frame.
        Engine::Canvas::ForceUpdateCanvases();
        if (list->NeedSmoothScroll(view, child)) scroll.MoveTo(list->GetRelativeChildOffset(view, child)).Forget();
    };
    BindScrolling(binder, index, scrollView, container, scrollToChild);
}

void CollectionBind::ReflectViewModelType(const Base::Type& viewModelType) {
    _collection = {};
    const Getter getter = GetPropertyGetMethod(viewModelType, propertyName);
    if (!Base::TypeOf<ISelectionCollection>().IsAssignableFrom(getter.type().pointeeOrSelf())) {
        Fail(Base::Format("Property {0} on view model of type {1}must be ISelectionCollectionModel<> when binding {2}",
                          propertyName, viewModelType.fullName(), *this));
    }
    _collection = getter;
}

void CollectionBind::ReflectiveBind(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) {
    BindSelectionCollection(binder, _collection.As<std::shared_ptr<ISelectionCollection>>(viewModel),
                            OrOwn(collectionControl), prototype, container);
}

void ScrollRectHelpBind::ReflectViewModelType(const Base::Type& viewModelType) {
    _normalize = GetOptionalProperty(viewModelType, memberNormalize);
    _enableScroll = GetOptionalProperty(viewModelType, memberEnableScroll);
    _selected = GetOptionalProperty(viewModelType, memberSelected);
}

void ScrollRectHelpBind::ReflectiveBind(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) {
    Engine::ScrollView* view = OrOwn(scrollRect);
    if (!view) Fail("scrollRect must not be null when binding " + ToString());
    if (_normalize) {
        BindScrollRectHelpNormalize(binder, _normalize.StreamOf<Engine::Vector2>(viewModel), *view, container);
    }
    if (_enableScroll) BindScrollRectHelpEnable(binder, _enableScroll.StreamOf<bool>(viewModel), *view, container);
    if (_selected) BindScrollSelectionItem(binder, _selected.StreamOf<int>(viewModel), *view, ListIn(*view), container);
}

ICollectionControlHelper* ScrollRectHelpBind::ListIn(const Engine::ScrollView& scrollView) const {
    if (!childrenList) return scrollView.GetComponentInChildren<ICollectionControlHelper>(true);
    if (auto* helper = dynamic_cast<ICollectionControlHelper*>(childrenList.get())) return helper;
    throw Base::InvalidCastException(childrenList->ToString() + " cannot be scrolled to one of its children.");
}

void ScrollIntoViewBind::ReflectViewModelType(const Base::Type& viewModelType) {
    _flag = GetPropertyGetMethod(viewModelType, memberName);
}

void ScrollIntoViewBind::ReflectiveBind(const Base::Value& viewModel, ITypedBinder&, Bindings& container) {
    Bools(_flag, viewModel)
        .Subscribe([self = Handle(this)](bool isWanted) {
            if (!self) return;
            self->_isWanted = isWanted;
            self->_target.reset();
        })
        .AddTo(container);
    Base::Disposable::Create([self = Handle(this)] {
        if (self) self->_isWanted = false;
    }).AddTo(container);
}

void ScrollIntoViewBind::OnUpdate() {
    if (!_isWanted) return;
    const auto* view = sceneObject().GetComponentInParent<Engine::ScrollView>();
    const auto* box = sceneObject().GetComponent<Engine::RectTransform>();
    if (!view || !box) return;
    const Engine::Rect sight = view->viewport().rect();
    const Engine::Rect place = Engine::RectUtility::RelativeRect(*box, view->viewport());
    if (sight.Contains(place.min()) && sight.Contains(place.max())) return;
    // The object comes to the top, where a guide's advice over the lower part of the screen leaves it in sight. A new
    // move starts over, so only a place that the object has left sends the view on.
    const Engine::Vector2 target = ScrollRectUtility::GetRelativeChildOffset(*view, *box, {0, 1}, {0, 1});
    if (_target && Engine::Vector2::Distance(*_target, target) < .001f) return;
    _target = target;
    SmoothScrollTo::Of(*view).MoveTo(target).Forget();
}

}  // namespace Vyx::RxMvvm
