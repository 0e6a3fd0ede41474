#pragma once

#include <memory>
#include <string>

#include "ui/mvvm/binder_services.h"
#include "ui/mvvm/view.h"

namespace Vyx::RxMvvm {

/// The root of an effect's template.
class VfxView : public Engine::Component {
public:
    /// The effect is over when the routine ends.
    virtual Engine::Routine Run(std::shared_ptr<VfxData> data,
                                std::shared_ptr<IVfxTransformCollection> vfxTransforms) = 0;
};

/// Moves its object from the request's origin to a marked place.
class VfxView_FlyToPlace final : public VfxView {
public:
    float duration = 0;
    /// From the share of the time to the share of the way.
    Engine::Curve curve = Engine::Curve::Linear(0, 0, 1, 1);
    std::string targetPlaceMarker;

    Engine::Routine Run(std::shared_ptr<VfxData> data, std::shared_ptr<IVfxTransformCollection> vfxTransforms) override;
};

/// Answers each request for the named effect with a copy of its template, and announces when that has played.
class VfxTriggerView final : public View<> {
public:
    std::string vfxEventName;
    Engine::Handle<VfxView> vfxTemplate;
    /// By default this object.
    Engine::Handle<Engine::RectTransform> vfxParent;

    void Bind(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) override;

private:
    void Play(const std::shared_ptr<VfxData>& data, const std::shared_ptr<IVfxTransformCollection>& channel) const;
};

}  // namespace Vyx::RxMvvm
