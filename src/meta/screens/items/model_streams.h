#pragma once

// Streams that read the meta model and the UI marks anew whenever they may have changed. Each gives a value at once,
// and holds the model rather than the view model that hands it out.

#include "meta/screens/items/names.h"

namespace Qev::Qaz::UI::Meta {

/// Signals at every change of the model, and every second.
Rx::Observable<> Ticks(IMetaModel& meta);

/// `read(meta)` at every change of the model.
template <class Read>
auto OnMetaChange(const MetaPtr& meta, Read read) {
    return meta->changed().Select([meta, read] { return read(*meta); });
}

/// The same every second too, for what changes with time.
template <class Read>
auto OnTick(const MetaPtr& meta, Read read) {
    return Ticks(*meta).Select([meta, read] { return read(*meta); });
}

/// Whether a tutorial points at the element.
Rx::Observable<bool> ObserveHighlight(const UIModelPtr& uiModel, const UIElementId& element);

}  // namespace Qev::Qaz::UI::Meta
