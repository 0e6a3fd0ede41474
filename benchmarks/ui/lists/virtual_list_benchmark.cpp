/*
 * Compares the frame time of a virtual list with 100 items and with 10,000 while it is being
 * dragged. Each run builds its own app, binds a collection of numbers to the list through a row
 * template, and then alternates drag events with frames.
 */
#include "engine/assets/resources.h"
#include "support/bench/measure.h"
#include "support/driver/app_driver.h"
#include "ui/lists/list_bindings.h"
#include "ui/lists/registration.h"
#include "ui/lists/virtual_list.h"

namespace {

using namespace Vyx::RxMvvm;

/// The list is dragged back and forth over its first fifty items, with a row leaving and one coming in most frames.
double FrameTime(int count) {
    Testing::AppDriver app;
    RegisterListsTypes();
    app.Build(R"(
        Canvas: {}
        /Window:
          rect: top 500 900
          /List: {rect: top 100% 100%, VirtualList: {}}
          /Row: {rect: top 100% 100, ReflectiveView: {}, Image: {}, /Title: {Label: {text: Bread}}}
    )");
    VirtualList& list = app.Find<VirtualList>("List");
    TypedBinder binder;
    Bindings bindings;
    const auto items = std::make_shared<SelectionCollectionModel<int>>(std::vector<int>(static_cast<size_t>(count)));
    BindSelectionCollection(binder, items, &list, &app.Find("Row"), bindings);

    Engine::PointerEvent drag;
    list.OnBeginDrag(drag);
    return Bench::NanosecondsPerIteration([&](benchmark::State& state) {
        for (auto _ : state) {
            // The delta changes only at the two ends and keeps its value in between. It must stay
            // below the row height of 100, or the head index could jump past 50 and miss the turn.
            if (list.headIndex() == 0) drag.delta.y = 70;
            if (list.headIndex() == 50) drag.delta.y = -70;
            list.OnDrag(drag);
            app.Frames();
        }
    });
}

}  // namespace

MEASUREMENT(VirtualListFrames, "lists.virtual.") {
    const double few = FrameTime(100);
    const double many = FrameTime(10000);
    Bench::Report("lists.virtual.frame_100", few / 1000, "us");
    Bench::Report("lists.virtual.frame_10000", many / 1000, "us");
    // A ratio near 1 means that the frame time doesn't depend on the number of items.
    Bench::Report("lists.virtual.ratio", many / few, "x");
}
