/*
 * Turns a stream of `BadgeCounter` into what a badge shows: whether it is there, its text and its
 * colour. The number and the colour skip empty counts, so `active` alone reports that a numbered
 * badge has gone.
 */
#include "meta/screens/items/badge.h"

#include "engine/ui/image.h"
#include "meta/screens/items/model_streams.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz::UI::Meta {
namespace {

bool IsShown(const BadgeCounter& counts) { return counts.count() > 0; }

}  // namespace

Rx::Observable<bool> NotifyBadgeViewModel::active() const { return _counts.Select(&IsShown); }

Rx::Observable<std::string> NotifyBadgeViewModel::counter() const {
    if (_showBoolCounter) {
        return _counts.Select([](const BadgeCounter& counts) { return std::string(counts.hasValue() ? "!" : ""); });
    }
    // Red takes precedence: red 2 with green 5 reads "2", red 0 with green 5 reads "5". With both
    // at 0, `WhereTrue` lets nothing through.
    return _counts.Select([](const BadgeCounter& counts) { return counts.red >= 1 ? counts.red : counts.green; })
        .WhereTrue()
        .Select([](int number) { return std::to_string(number); });
}

Rx::Observable<bool> NotifyBadgeViewModel::isRed() const {
    return _counts.Where(&IsShown).Select([](const BadgeCounter& counts) { return counts.red > 0; });
}

BadgePtr MakeDecorBadge(const MetaPtr& meta, const NotifyBadgeViewModelFactoryDelegate& badgeFactory) {
    const auto count = [](IMetaModel& meta) { return meta.badges().decor().GetTotalBadgeCounter(); };
    return badgeFactory(OnMetaChange(meta, count), false);
}

void NotifyBadgeView::Bind(const BadgePtr& badge, ITypedBinder& binder, Bindings& container) {
    if (!image) return;
    // The colours are copied at binding, so changing the fields later has no effect until the next
    // `Bind`.
    const auto colorOf = [red = redColor, green = greenColor](bool isRed) { return isRed ? red : green; };
    binder.BindImageObservableColor(badge->isRed().Select(colorOf), image, container);
}

}  // namespace Qev::Qaz::UI::Meta
