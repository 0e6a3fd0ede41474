/*
 * Implements the components that measure and place rectangles: lines, grids, and fitters for a
 * single object. A group first collects its children and measures them in CalculateLayoutInput,
 * then collects them again and places them in SetLayout, one axis at a time. Widths are settled
 * before heights, so heights may depend on them. Most decisions rest on OwnSize, which tells a
 * child with a size of its own from one that takes its size from content or free room. Groups also
 * record what they placed, so that CheckChildren can notice changes made from elsewhere.
 */
#include "engine/ui/layout_components.h"

#include <charconv>
#include <numeric>

#include "base/errors.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/image.h"

namespace Engine {
namespace {

int IndexOf(Axis axis) { return static_cast<int>(axis); }
float SizeAlong(const RectTransform& rect, Axis axis) { return rect.rect().size()[IndexOf(axis)]; }

/// 0, a half or 1: how far from the left or top edge an alignment puts things.
float AlignmentFraction(TextAlignment alignment, Axis axis) {
    // The alignments count through the cells of a three by three square, row by row. Value 7 has
    // column 1 and row 2, which gives a half horizontally and 1 vertically.
    const int cell = static_cast<int>(alignment);
    return static_cast<float>(axis == Axis::Horizontal ? cell % 3 : cell / 3) / 2;
}

void DriveSize(RectTransform& rect, Axis axis, float size) {
    const int index = IndexOf(axis);
    RectPlacement placement = rect.placement();
    const float parentSize = rect.parent() ? SizeAlong(*rect.parent(), axis) : 0;
    // The size delta is what the size adds to the span between the anchors. With a parent of 400
    // and anchors at .25 and .75, the span is 200, so a size of 300 needs a delta of 100.
    placement.sizeDelta[index] = size - parentSize * (placement.anchorMax[index] - placement.anchorMin[index]);
    DrivenSize::Drive(rect, placement);
}

/// The size that a child has of its own, rather than from its content or from the room that there is.
std::optional<float> OwnSize(const RectTransform& child, Axis axis) {
    const SizeFitter* fitter = child.GetComponent<SizeFitter>();
    // The order matters: an enabled fitter goes first, then elements of priority 1 or more, then
    // the authored size. Elements of priority 0 are left out because they speak for the content.
    if (fitter && fitter->enabled() && fitter->fits(axis)) return fitter->FittedSize(axis);
    if (const float ruled = Layout::ElementSize(child, axis, 1).preferred; ruled >= 0) return ruled;
    if (const float authored = DrivenSize::Authored(child, axis); authored > 0) return authored;
    return std::nullopt;
}

// Seven children by three give (7 + 2) / 3 = 3. The divisor must be positive.
int DivideRoundingUp(int count, int by) { return (count + by - 1) / by; }

/// As a line keeps it: the height that the child was given, or else what its content asks for.
float HeightAsked(const RectTransform& child) {
    return OwnSize(child, Axis::Vertical).value_or(Layout::PreferredSize(child, Axis::Vertical));
}

}  // namespace

void LayoutComponent::MarkDirty() const { Layout::MarkDirty(transform()); }

void LayoutElement::SetPreferredWidth(float width) {
    if (std::exchange(_preferredWidth, width) != width) MarkDirty();
}

void LayoutElement::SetPreferredHeight(float height) {
    if (std::exchange(_preferredHeight, height) != height) MarkDirty();
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
    if (std::exchange(_ignoreLayout, ignore) != ignore) MarkDirty();
}

LayoutSize LayoutElement::layoutSize(Axis axis) const {
    return axis == Axis::Horizontal ? LayoutSize{_minWidth, _preferredWidth, _flexibleWidth}
                                    : LayoutSize{_minHeight, _preferredHeight, _flexibleHeight};
}

Padding Padding::Parse(std::string_view text) {
    const char* const end = text.data() + text.size();
    float sides = 0;
    std::from_chars_result read = std::from_chars(text.data(), end, sides);
    float ends = sides;
    // "12" gives 12 on all four sides, and "12 8" gives 12 left and right and 8 at the top and
    // bottom. The number parser skips no blanks, so a second blank fails, as does anything after
    // the last number.
    if (read.ec == std::errc() && read.ptr != end && *read.ptr == ' ') read = std::from_chars(read.ptr + 1, end, ends);
    if (read.ec != std::errc() || read.ptr != end) {
        throw Base::FormatException("A padding is one number, two separated by a blank, or [left, top, right, bottom]");
    }
    return {sides, ends, sides, ends};
}

void LayoutGroup::CalculateLayoutInput(Axis axis) {
    Layout::CollectChildren(transform(), _children);
    LayoutSize total = Measure(axis);
    // Padding is added here, so Measure deals with the children and their gaps alone. The flexible
    // share is no length and gets none.
    total.min += padding.total(axis);
    total.preferred += padding.total(axis);
    _total[static_cast<size_t>(axis)] = total;
}

void LayoutGroup::SetLayout(Axis axis) {
    Layout::CollectChildren(transform(), _children);
    Arrange(axis);
    // Recorded after Arrange, so that the sizes the group has just written do not look like a
    // change to CheckChildren.
    _placed.clear();
    for (const RectTransform* child : _children) _placed.push_back({child, child->sizeDelta()});
}

void LayoutGroup::CheckChildren() {
    // Stores the present version while comparing the previous one, so an unchanged subtree costs
    // no more than this comparison.
    if (std::exchange(_checkedVersion, transform().subtreeVersion()) == transform().subtreeVersion()) return;
    Layout::CollectChildren(transform(), _children);
    const auto isAsPlaced = [](const RectTransform* child, const PlacedChild& placed) {
        return child == placed.child && child->sizeDelta() == placed.sizeDelta;
    };
    // A child added, removed, reordered or resized makes the lists differ. A child that was merely
    // moved does not, because positions are not recorded.
    if (!std::ranges::equal(_children, _placed, isAsPlaced)) MarkDirty();
}

float LayoutGroup::InnerSize(Axis axis) const { return SizeAlong(transform(), axis) - padding.total(axis); }

float LayoutGroup::AlignedStart(Axis axis, float size) const {
    // With a padding of 10, an inner size of 300 and content of 100, centring starts at 10 + 200 /
    // 2 = 110. Content larger than the room gives a negative rest, so centred content sticks out
    // on both sides.
    return padding.start(axis) + (InnerSize(axis) - size) * AlignmentFraction(alignment, axis);
}

void LayoutGroup::Place(RectTransform& child, Axis axis, float start, float size) {
    const int index = IndexOf(axis);
    const bool isHorizontal = axis == Axis::Horizontal;
    RectPlacement placement = child.placement();
    // Both anchors go to the left or top edge, which makes the size delta the size itself.
    // Vertically the top is 1.
    placement.anchorMin[index] = placement.anchorMax[index] = isHorizontal ? 0 : 1;
    placement.sizeDelta[index] = size;
    // The start counts from the left or top edge, while the position is that of the pivot and
    // grows upwards. With a start of 10, a size of 40 and a central pivot, x is 30 and y is -30.
    placement.anchoredPosition[index] =
        isHorizontal ? start + size * placement.pivot.x : -start - size * (1 - placement.pivot.y);
    DrivenSize::Drive(child, placement);
}

void LayoutGroup::OnEnabled() {
    CanvasSystem::Current().Add(*this);
    LayoutComponent::OnEnabled();
}

void LayoutGroup::OnDisabled() {
    CanvasSystem::Current().Remove(*this);
    LayoutComponent::OnDisabled();
}

LayoutSize LinearLayout::SizeOf(const RectTransform& child, Axis axis) const {
    if (const auto own = OwnSize(child, axis)) {
        const LayoutSize ruled = Layout::ElementSize(child, axis, 1);
        // A size of its own is also the minimum unless an element rules otherwise: 80 authored
        // gives 80 for both, so the child does not shrink. With a ruled minimum of 50 it may go
        // down to 50.
        return {ruled.min >= 0 ? ruled.min : *own, std::max(*own, ruled.min), std::max(0.f, ruled.flexible)};
    }
    const LayoutSize content = Layout::ElementSize(child, axis);
    const float min = std::max(0.f, content.min);
    // The preferred size is raised to the minimum, so later interpolation between the two never
    // runs backwards.
    return {min, std::max(min, content.preferred), std::max(0.f, content.flexible)};
}

void LinearLayout::SetDirection(Axis direction) {
    if (std::exchange(_direction, direction) != direction) MarkDirty();
}

LayoutSize LinearLayout::Measure(Axis axis) {
    LayoutSize total{0, 0, 0};
    for (const RectTransform* child : children()) {
        const LayoutSize size = SizeOf(*child, axis);
        if (axis == _direction) {
            // Gaps lie between children only: three of 50 with a spacing of 10 make 170.
            const float gap = child == children().front() ? 0 : spacing;
            total = {total.min + gap + size.min, total.preferred + gap + size.preferred,
                     total.flexible + size.flexible};
        } else {
            // Across the line the largest child decides, and the line asks for no share of free
            // room there.
            total = {std::max(total.min, size.min), std::max(total.preferred, size.preferred), 0};
        }
    }
    return total;
}

void LinearLayout::Arrange(Axis axis) { axis == _direction ? ArrangeAlong() : ArrangeAcross(axis); }

void LinearLayout::ArrangeAlong() {
    if (children().empty()) return;
    std::vector<std::pair<RectTransform*, LayoutSize>> line;
    const float gaps = spacing * static_cast<float>(children().size() - 1);
    LayoutSize total{gaps, gaps, 0};
    for (RectTransform* child : children()) {
        LayoutSize size = SizeOf(*child, _direction);
        // Children without a size of their own give up their content size and divide the room by
        // flexible share, 1 by default. With a room of 300, no spacing and one child fixed at 100,
        // two others get 100 each.
        if (expand && !OwnSize(*child, _direction)) size = {0, 0, size.flexible > 0 ? size.flexible : 1};
        total = {total.min + size.min, total.preferred + size.preferred, total.flexible + size.flexible};
        line.emplace_back(child, size);
    }
    // Each child is paired with its size by now, so reversing changes the order of placement
    // alone.
    if (reverse) std::ranges::reverse(line);

    const float room = InnerSize(_direction);
    // Says how far all children go from minimum to preferred size together: totals of 100 and 200
    // in a room of 150 give a half.
    const float towardPreferred = Math::InverseLerp(total.min, total.preferred, room);
    // If no child is flexible, the spare room stays empty and the alignment decides where it lies.
    const float surplus = total.flexible > 0 ? std::max(0.f, room - total.preferred) : 0;
    float start = AlignedStart(_direction, Math::Lerp(total.min, total.preferred, towardPreferred) + surplus);
    for (const auto& [child, wanted] : line) {
        // A surplus of 90 over shares of 1 and 2 gives 30 and 60.
        const float share = surplus > 0 ? surplus * wanted.flexible / total.flexible : 0;
        const float size = Math::Lerp(wanted.min, wanted.preferred, towardPreferred) + share;
        Place(*child, _direction, start, size);
        start += size + spacing;
    }
}

void LinearLayout::ArrangeAcross(Axis axis) {
    const float room = std::max(0.f, InnerSize(axis));
    for (RectTransform* child : children()) {
        const LayoutSize wanted = SizeOf(*child, axis);
        // Stretching spares children with a size of their own, but a positive flexible value fills
        // the room even for them.
        const bool fills = wanted.flexible > 0 || (stretch && !OwnSize(*child, axis));
        // A child that wants 50 to 120 gets 120 in a room of 300, 80 in one of 80, and 50 in one
        // of 30, where it sticks out.
        const float size = fills ? room : Math::Clamp(room, wanted.min, wanted.preferred);
        Place(*child, axis, AlignedStart(axis, size), size);
    }
}

Vector2Int Grid::CellCounts() const {
    const int count = static_cast<int>(children().size());
    // Rows decide only when no column count is set: seven children in three rows need three
    // columns.
    if (columns <= 0 && rows > 0) return {DivideRoundingUp(count, rows), rows};
    // The last cell needs no gap after it, hence the extra spacing: in 320, cells of 100 with gaps
    // of 10 give 330.01 / 110, so three. The .01 keeps a rounding error from losing a column, and
    // the lower bound of 1 prevents a division by zero.
    const float fitting = (InnerSize(Axis::Horizontal) + spacing.x + .01f) / std::max(1.f, cellSize.x + spacing.x);
    const int across = columns > 0 ? columns : std::max(1, static_cast<int>(fitting));
    return {across, DivideRoundingUp(count, across)};
}

float Grid::CellWidth(int across) const {
    if (!expand || across <= 0) return cellSize.x;
    // Cells grow to fill the row but never fall below their set width: in 320, three cells of 80
    // with gaps of 10 become 100 wide.
    return std::max(cellSize.x, (InnerSize(Axis::Horizontal) - spacing.x * static_cast<float>(across - 1)) / across);
}

float Grid::Span(Axis axis, int cells) const {
    const int index = IndexOf(axis);
    // The width comes from the full column count rather than from the number of cells asked about,
    // so a short row keeps cells as wide as the others.
    const float cell = axis == Axis::Horizontal ? CellWidth(CellCounts().x) : cellSize.y;
    return cells > 0 ? static_cast<float>(cells) * (cell + spacing[index]) - spacing[index] : 0;
}

std::vector<float> Grid::RowHeights(Vector2Int cells) const {
    std::vector<float> heights(static_cast<size_t>(cells.y));
    for (size_t child = 0; child < children().size(); ++child) {
        // Dividing by the column count gives the row, which holds only for a grid that is filled
        // row by row.
        float& height = heights[child / static_cast<size_t>(cells.x)];
        height = std::max(height, HeightAsked(*children()[child]));
    }
    return heights;
}

LayoutSize Grid::Measure(Axis axis) {
    const int count = static_cast<int>(children().size());
    const bool isFree = columns <= 0 && rows <= 0;
    // The column count would depend on the width that is only now being asked for. So the grid
    // asks for one cell at least and for all children in one row at best.
    if (axis == Axis::Horizontal && isFree) return {Span(axis, std::min(count, 1)), Span(axis, count), 0};
    const Vector2Int cells = CellCounts();
    // Without a set cell height, each row is as high as its tallest child.
    if (axis == Axis::Vertical && cellSize.y <= 0 && rows <= 0) {
        const std::vector<float> heights = RowHeights(cells);
        const float span = std::accumulate(heights.begin(), heights.end(), 0.f) +
                           spacing.y * static_cast<float>(std::max<size_t>(heights.size(), 1) - 1);
        return {span, span, 0};
    }
    // Fewer children than columns or rows claim only the cells they use.
    const float span = Span(axis, std::min(count, axis == Axis::Horizontal ? cells.x : cells.y));
    return {span, span, 0};
}

void Grid::Arrange(Axis axis) {
    const int count = static_cast<int>(children().size());
    const Vector2Int cells = CellCounts();
    const bool byColumn = columns <= 0 && rows > 0;
    if (axis == Axis::Vertical && cellSize.y <= 0 && !byColumn) return ArrangeRows(cells);
    const int index = IndexOf(axis);
    const float cell = axis == Axis::Horizontal ? CellWidth(cells.x) : cellSize.y;
    for (int child = 0; child < count; ++child) {
        // With three rows and no column count, child 4 lands in column 1 and row 1, since columns
        // are filled downwards first.
        const int column = byColumn ? child / cells.y : child % cells.x;
        const int row = byColumn ? child % cells.y : child / cells.x;
        // Counts the children from this row onwards. With seven in three columns, the last row has
        // one left, so it is aligned as a row of one cell instead of three.
        const int inRow = alignLastRow && !byColumn ? count - row * cells.x : count;
        const int used = axis == Axis::Horizontal ? std::min(cells.x, inRow) : std::min(cells.y, count);
        const float step = static_cast<float>(axis == Axis::Horizontal ? column : row);
        const float start = AlignedStart(axis, Span(axis, used)) + step * (cell + spacing[index]);
        Place(*children()[static_cast<size_t>(child)], axis, start, cell);
    }
}

// Each cell keeps its height, at the top of its row.
void Grid::ArrangeRows(Vector2Int cells) {
    const std::vector<float> heights = RowHeights(cells);
    float start = AlignedStart(Axis::Vertical, Measure(Axis::Vertical).preferred);
    for (size_t row = 0; row < heights.size(); ++row) {
        for (size_t column = 0; column < static_cast<size_t>(cells.x); ++column) {
            const size_t child = row * static_cast<size_t>(cells.x) + column;
            // The last row may be short.
            if (child >= children().size()) break;
            Place(*children()[child], Axis::Vertical, start, HeightAsked(*children()[child]));
        }
        // The next row starts below the tallest child: heights of 40 and 60 with a spacing of 10
        // move it down by 70.
        start += heights[row] + spacing.y;
    }
}

float SizeFitter::FittedSize(Axis axis) const {
    const int index = IndexOf(axis);
    const float size = std::max(Layout::PreferredSize(transform(), axis), minSize[index]);
    // A maximum of 0 or less is no limit. The maximum is applied last and therefore wins over a
    // larger minimum.
    return maxSize[index] > 0 ? std::min(size, maxSize[index]) : size;
}

void SizeFitter::SetLayout(Axis axis) {
    if (fits(axis)) DriveSize(transform(), axis, FittedSize(axis));
}

LayoutSize AspectFitter::layoutSize(Axis axis) const {
    const Rect& rect = transform().rect();
    float size = -1;
    if (mode == AspectMode::WidthControlsHeight && axis == Axis::Vertical) size = rect.width / EffectiveRatio();
    if (mode == AspectMode::HeightControlsWidth && axis == Axis::Horizontal) size = rect.height * EffectiveRatio();
    // Minimum and preferred size are equal, so a group does not squeeze the object out of its
    // shape; -1 leaves the other axis to other elements. A width of 320 at a ratio of 1.6 gives a
    // height of 200.
    return {size, size};
}

// The work is the same in both passes, so the height pass corrects what the width pass derived
// from a size that has changed since.
void AspectFitter::SetLayout(Axis) {
    RectTransform& rect = transform();
    if (mode == AspectMode::WidthControlsHeight || mode == AspectMode::HeightControlsWidth) {
        const Axis follower = mode == AspectMode::WidthControlsHeight ? Axis::Vertical : Axis::Horizontal;
        return DriveSize(rect, follower, layoutSize(follower).preferred);
    }
    if (!rect.parent()) return;
    const Vector2 room = rect.parent()->rect().size();
    const float shape = EffectiveRatio();
    // In a parent of 400 by 300 a ratio of 2 fits as 400 by 200, while the other mode covers it
    // with 600 by 300. The room is then subtracted because the anchors already span it: the fitted
    // case gets a delta of 0 and -100.
    const float width =
        mode == AspectMode::FitInParent ? std::min(room.x, room.y * shape) : std::max(room.x, room.y * shape);
    // Stretched anchors make every change of the parent's size reach this rectangle.
    rect.SetPlacement({Vector2::zero, Vector2::one, rect.pivot(), {}, Vector2{width, width / shape} - room});
}

float AspectFitter::EffectiveRatio() const {
    // A set ratio goes before the sprite's own; without either the shape is a square.
    if (ratio > 0) return ratio;
    const Image* image = GetComponent<Image>();
    return image && image->sprite() ? image->sprite()->size().x / image->sprite()->size().y : 1;
}

}  // namespace Engine
