#pragma once

#include "meta/screens/decor/decor_page.h"
#include "meta/screens/decor/decor_scene.h"

namespace Engine {
class ScrollView;
}

namespace Qev::Qaz::UI::Meta {

/// Makes the region's page, scales it to the height of the screen, and limits how far it can be pulled sideways.
class DecorPageView final : public Vyx::RxMvvm::View<IDecorPageViewModel> {
public:
    Engine::Handle<Engine::RectTransform> pageParent;
    /// The height that pages are designed for, and the margin at either end, in design units.
    float originSize = 1;
    float elasticOffset = 0;
    Engine::Handle<Engine::RectTransform> screenSizeProvider;
    Engine::Handle<Engine::RectTransform> content;
    Engine::Handle<Engine::ScrollView> scrollRect;

    void Bind(const std::shared_ptr<IDecorPageViewModel>& page, ITypedBinder& binder, Bindings& container) override;

private:
    void FitToScreen() const;
    void LimitScrolling() const;
};

/// Binds the slots of a region's page to their markers, and plays upgrades on them. It lies beside a `DecorPageSlots`.
class DecorPageView_Slots final : public Vyx::RxMvvm::View<IDecorPageViewModel> {
public:
    void Bind(const std::shared_ptr<IDecorPageViewModel>& page, ITypedBinder& binder, Bindings& container) override;
};

/// Scrolls the upgrades dialog to the recommended card once the dialog has opened.
class DecorUpgradesView final : public Vyx::RxMvvm::View<DecorUpgradesViewModel> {
public:
    Engine::Handle<Engine::ScrollView> scrollRect;
    Engine::Handle<Qev::UI::AnimationEventReciever> eventReceiver;
    std::string appearedEvent;
    /// In seconds.
    float scrollDelay = 0;

    void Bind(const std::shared_ptr<DecorUpgradesViewModel>& dialog, ITypedBinder& binder,
              Bindings& container) override;
};

}  // namespace Qev::Qaz::UI::Meta
