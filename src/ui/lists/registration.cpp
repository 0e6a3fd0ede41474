/*
 * Makes the list controls, layouts and bind components known to reflection, together with the
 * members that may be set through it. RegisterListsTypes is the way in: it registers the MVVM
 * types first, runs the two local helpers, and then describes the bind components itself. Each
 * enum is described just ahead of the class whose field holds it. Plain settings are exposed as
 * fields, while values that need work on a change go through a getter and a setter.
 */
#include "ui/lists/registration.h"

#include "base/reflection/describe.h"
#include "engine/ui/slider.h"
#include "ui/lists/animated_list.h"
#include "ui/lists/children_list.h"
#include "ui/lists/drag_source.h"
#include "ui/lists/list_bindings.h"
#include "ui/lists/smooth_scroll.h"
#include "ui/lists/tiled_layout.h"
#include "ui/lists/virtual_list.h"
#include "ui/mvvm/registration.h"

namespace Vyx::RxMvvm {
namespace {

void DescribeControls() {
    using Orientation = VirtualList::Orientation;
    DESCRIBE_CLASS(TypeScope, ChildrenList);
    DESCRIBE_CLASS(TypeScope, RecyclingScrollerChildrenList);
    DESCRIBE_ENUM("Vyx.RxMvvm.VirtualList+", Orientation).CONSTANTS(TopToBottom, LeftToRight, BottomToTop, RightToLeft);
    // These are settings only. The head index, the speed and the other running state stay private
    // to the list.
    DESCRIBE_CLASS(TypeScope, VirtualList)
        .FIELDS(orientation, forceExpandChildren, spacing, inertiaTime, easeTime, scrollbar);
    DESCRIBE_CLASS(TypeScope, AnimatedList)
        .FIELDS(swipeDirection, stepFraction, sideItemsLimit, easeTime, elasticRange, trackingSelection, scrollbar);
    DESCRIBE_CLASS(TypeScope, AnimatedSlot).FIELDS(bringInParent, fadeOutParent, transitionAnimationName);
    DESCRIBE_CLASS(TypeScope, DragEnvironment).FIELDS(draggingParent);
    DESCRIBE_CLASS(TypeScope, DragSource).FIELDS(draggedRoot);
}

void DescribeLayout() {
    using TileType = TiledLayoutElement::TileType;
    using Source = ScaleLayoutGroupToFitWidth::Source;
    DESCRIBE_ENUM("Vyx.RxMvvm.TiledLayoutElement+", TileType).CONSTANTS(Normal, Column, Quad);
    DESCRIBE_CLASS(TypeScope, TiledLayoutElement).FIELDS(tileType);
    // Going through the setters lets a reflected write mark the layout dirty and raise a row count
    // of 0 to 1, which writing a plain field would not do.
    DESCRIBE_CLASS(TypeScope, TiledLayoutGroup)
        .Property("cellSize", &Self::cellSize, &Self::SetCellSize)
        .Property("spacing", &Self::spacing, &Self::SetSpacing)
        .Property("rowCount", &Self::rowCount, &Self::SetRowCount);
    DESCRIBE_ENUM("Vyx.RxMvvm.ScaleLayoutGroupToFitWidth+", Source).CONSTANTS(Self, Parent);
    DESCRIBE_CLASS(TypeScope, ScaleLayoutGroupToFitWidth).FIELDS(target, fitDimensionsOf);
}

}  // namespace

void RegisterListsTypes() {
    RegisterMvvmTypes();
    DescribeControls();
    DescribeLayout();
    DESCRIBE_CLASS(TypeScope, SmoothScrollTo);
    DESCRIBE_CLASS(TypeScope, CollectionBind).FIELDS(propertyName, collectionControl, prototype);
    DESCRIBE_CLASS(TypeScope, ScrollRectHelpBind)
        .FIELDS(memberSelected, memberNormalize, memberEnableScroll, scrollRect, childrenList);
    DESCRIBE_CLASS(TypeScope, ScrollIntoViewBind).FIELDS(memberName);
}

}  // namespace Vyx::RxMvvm
