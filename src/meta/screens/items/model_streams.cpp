/*
 * Turns change signals into streams of fresh readings; the UI model is captured by shared pointer,
 * so a highlight stream keeps it alive.
 */
#include "meta/screens/items/model_streams.h"

#include "foundation/reactive/observable_extensions.h"
#include "ui/toolkit/timer_utility.h"

namespace Qev::Qaz::UI::Meta {

Rx::Observable<> Ticks(IMetaModel& meta) { return ReactiveEx::Poll(meta.changed(), TimerUtility::EverySecond()); }

Rx::Observable<bool> ObserveHighlight(const UIModelPtr& uiModel, const UIElementId& element) {
    return uiModel->changed().Select([uiModel, element] { return uiModel->IsElementHighlighted(element); });
}

}  // namespace Qev::Qaz::UI::Meta
