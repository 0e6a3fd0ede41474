/*
 * Places, scales and sizes rectangles and text by polling the screen, the stage or other
 * rectangles every frame. Several components overwrite the very values they later read, so they
 * keep the original apart from what they applied: the portrait arrangement, the last shift or the
 * authored font sizes. StandClear and UniformTextSize work in the late update, after the regular
 * updates of the frame. The helpers between them search the active hierarchy by path and measure
 * what an object covers with its children.
 */
#include "ui/toolkit/rect_followers.h"

#include "engine/input/screen.h"
#include "engine/scene/stage.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_components.h"
#include "foundation/engine/extensions.h"

using Engine::Vector2;

void AspectRatioRectTransformScaler::OnUpdate() {
    const Vector2 screen = Engine::Screen::size();
    // With limits of 1.5 and 2, a screen of 1750 by 1000 has a ratio of 1.75 and gets the scale
    // halfway between the two.
    const float share = Engine::Math::InverseLerp(minAspectRatio, maxAspectRatio, screen.x / screen.y);
    transform().SetLocalScale({Vector2::Lerp(minScale, maxScale, share), 0});
}

void LandscapePlacement::OnUpdate() {
    const Vector2 screen = Engine::Screen::size();
    const bool isLandscape = screen.x > screen.y;
    // Arrange must run only on a change, because it saves the current state as portrait and flips
    // the line's direction. A square screen counts as portrait.
    if (isLandscape != _isLandscape) Arrange(isLandscape);
}

void LandscapePlacement::Arrange(bool isLandscape) {
    _isLandscape = isLandscape;
    Engine::RectTransform& rectTransform = transform();
    auto* group = GetComponent<Engine::LayoutGroup>();
    if (isLandscape) {
        // Saved before anything below is written, since the way back to portrait restores these
        // values.
        _portraitRect = rectTransform.placement();
        _portraitScale = rectTransform.localScale();
        if (group) _portraitAlignment = group->alignment;
    }
    if (rect) rectTransform.SetPlacement(isLandscape ? *rect : _portraitRect);
    // A portrait scale of .8 with a factor of 1.5 gives 1.2. Going back writes the saved .8 rather
    // than dividing, so no rounding error builds up.
    if (scale) rectTransform.SetLocalScale(isLandscape ? _portraitScale * *scale : _portraitScale);
    if (group && alignment) {
        group->alignment = isLandscape ? *alignment : _portraitAlignment;
        group->MarkDirty();
    }
    auto* line = dynamic_cast<Engine::LinearLayout*>(group);
    if (turnLine && line) {
        // The direction is flipped from whatever it is now, so the next change of orientation
        // undoes this one.
        const bool isRow = line->direction() == Engine::Axis::Horizontal;
        line->SetDirection(isRow ? Engine::Axis::Vertical : Engine::Axis::Horizontal);
    }
}

namespace {

/// Whether the object's path ends in `path`, such as "Order/Bubble".
bool PathEndsIn(const Engine::RectTransform* object, std::string_view path) {
    // Names are compared whole, from the last one upwards: "Order/Bubble" needs an object called
    // Bubble whose parent is called Order, and a parent called BigOrder fails. An empty path
    // matches any object.
    for (; !path.empty(); object = object->parent()) {
        if (!object) return false;
        const size_t slash = path.rfind('/');
        const std::string_view name = slash == path.npos ? path : path.substr(slash + 1);
        if (object->sceneObject().name() != name) return false;
        path = slash == path.npos ? std::string_view{} : path.substr(0, slash);
    }
    return true;
}

void CollectActiveAt(const Engine::RectTransform& object, std::string_view path,
                     std::vector<const Engine::RectTransform*>& found) {
    // Nothing below an inactive object can be active in the hierarchy, so the whole branch is left
    // out.
    if (!object.sceneObject().activeInHierarchy()) return;
    if (PathEndsIn(&object, path)) found.push_back(&object);
    for (const Engine::RectTransform* child : object.children()) CollectActiveAt(*child, path, found);
}

/// Every active object whose path ends in `path`: each of a list's items, not only the first.
std::vector<const Engine::RectTransform*> ActiveObjectsAt(std::string_view path) {
    std::vector<const Engine::RectTransform*> found;
    for (const Engine::SceneObject* root : Engine::Stage::Current().rootObjects()) {
        CollectActiveAt(root->transform(), path, found);
    }
    return found;
}

/// The rectangle in the object's own space around it and every active object below it.
Engine::Rect DrawnRect(const Engine::RectTransform& object) {
    Engine::Rect drawn = object.rect();
    const auto widen = [&](const auto& self, const Engine::RectTransform& below) -> void {
        for (const Engine::RectTransform* child : below.children()) {
            // Testing the child's own switch is enough, as the walk never goes below a child that
            // is off.
            if (!child->sceneObject().activeSelf()) continue;
            const Engine::Rect part = Engine::RectUtility::RelativeRect(*child, object);
            drawn =
                Engine::Rect::FromMinMax(Vector2::Min(drawn.min(), part.min()), Vector2::Max(drawn.max(), part.max()));
            self(self, *child);
        }
    };
    // A lambda can't name itself, so it is passed to itself as the first argument.
    widen(widen, object);
    return drawn;
}

}  // namespace

std::vector<Engine::Rect> StandClear::Obstacles(const Engine::RectTransform& space) const {
    std::vector<Engine::Rect> obstacles;
    const auto add = [&](const Engine::RectTransform& object) {
        // What lies above or below this object in the hierarchy moves with it or contains it, so
        // it can't be something to move away from.
        if (object.IsChildOf(transform()) || transform().IsChildOf(object)) return;
        obstacles.push_back(Engine::RectUtility::RelativeRect(object, space));
    };
    for (const Engine::Canvas* lifted : Engine::Stage::Current().FindComponents<Engine::Canvas>()) {
        // A canvas counts only if it sets its own sorting and its order is one of those listed.
        if (lifted->isActiveAndEnabled() && lifted->overrideSorting() &&
            std::ranges::find(liftedOrders, lifted->sortingOrder()) != liftedOrders.end()) {
            add(lifted->transform());
        }
    }
    for (const std::string& path : clearOf) {
        for (const Engine::RectTransform* object : ActiveObjectsAt(path)) add(*object);
    }
    return obstacles;
}

// Each frame the place is chosen afresh from where the object would hang without its last shift,
// and only vertical moves are tried. It therefore returns by itself once the obstacles are gone.
void StandClear::OnLateUpdate() {
    Engine::RectTransform& own = transform();
    const Engine::RectTransform* parent = own.parent();
    if (!parent) return;
    // If the object is no longer where it was last put, by more than .001 units, something else
    // has moved it. The new position then counts as unshifted, and taking the old shift off would
    // misplace it.
    if (_placed && (own.anchoredPosition() - *_placed).sqrMagnitude() > 1e-6f) _shift = 0;
    // Where it hangs, unscaled, so that it finds its place while it pops in, with what stands out of it (a portrait
    // over its rim).
    Engine::Rect hung = DrawnRect(own);
    hung.x += own.localPosition().x;
    // The last shift is part of the present position and is taken off here, so the shifts tried
    // below count from the unshifted place.
    hung.y += own.localPosition().y - _shift;
    const Engine::Rect room = parent->rect();
    const std::vector<Engine::Rect> obstacles = Obstacles(*parent);
    // How much of the obstacles it covers there, or nothing where it would leave its parent.
    const auto covered = [&](float shift) -> std::optional<float> {
        Engine::Rect moved = hung;
        moved.y += shift;
        // Half a unit of tolerance keeps a place flush with the edge from failing through
        // rounding.
        if (moved.yMin() < room.yMin() - .5f || moved.yMax() > room.yMax() + .5f) return std::nullopt;
        float area = 0;
        for (const Engine::Rect& obstacle : obstacles) {
            const Engine::Rect common = Engine::Rect::Intersection(moved, obstacle);
            // Both sides are tested, as two negative ones would multiply to a positive area.
            if (common.width > 0 && common.height > 0) area += common.width * common.height;
        }
        return area;
    };
    // The nearest place that covers nothing, or else the one that covers least.
    float best = 0;
    // Empty if even the unshifted place leaves the parent; the first candidate that fits is then
    // taken whatever it covers. If none fits, best stays 0.
    std::optional<float> least = covered(0);
    const auto consider = [&](float shift) {
        const std::optional<float> area = covered(shift);
        if (!area) return;
        // Areas within 1 of each other count as equal, and the shorter move wins. If 40 up covers
        // 300 and 30 down covers 300.5, it moves down.
        if (!least || *area < *least - 1 || (*area <= *least + 1 && std::abs(shift) < std::abs(best))) {
            best = shift;
            least = area;
        }
    };
    for (const Engine::Rect& obstacle : obstacles) {
        // Just above the obstacle, then just below it. For an obstacle from 100 to 150, a
        // rectangle from 120 to 180 and a margin of 10, the shifts are 40 and -90.
        consider(obstacle.yMax() + margin - hung.yMin());
        consider(obstacle.yMin() - margin - hung.yMax());
    }
    // Flush with an edge of its parent, where that covers less.
    consider(room.yMax() - hung.yMax());
    consider(room.yMin() - hung.yMin());
    const float shift = best;
    Engine::Vector2 position = own.anchoredPosition();
    // The position still contains the old shift, so only the difference is added: from 40 to 0 it
    // drops by 40.
    position.y += shift - _shift;
    _shift = shift;
    own.SetAnchoredPosition(position);
    _placed = position;
}

void UniformTextSize::OnLateUpdate() {
    // Entries whose label no longer exists go first, so the list doesn't keep growing as children
    // come and go.
    std::erase_if(_authored, [](const auto& entry) { return !entry.first; });
    std::vector<std::pair<Engine::Label*, float>> labels;
    for (const Engine::RectTransform* child : transform().children()) {
        const Engine::RectTransform* place = child->sceneObject().activeInHierarchy() ? child->Find(path) : nullptr;
        auto* label = place ? place->GetComponent<Engine::Label>() : nullptr;
        if (!label) continue;
        auto known = std::ranges::find_if(_authored, [&](const auto& entry) { return entry.first.get() == label; });
        // The size must be noted when a label is first seen, before the loop at the end changes
        // it; later it is the upper limit.
        if (known == _authored.end()) known = _authored.insert(_authored.end(), {label, label->fontSize()});
        labels.emplace_back(label, known->second);
    }
    // A text's width grows with its size, so the size at which it fits follows from its width at the present one.
    float size = std::numeric_limits<float>::infinity();
    for (const auto& [label, authored] : labels) {
        const float width = label->preferredWidth();
        const float room = label->transform().rect().width;
        // At size 30 a text 150 wide in a room of 100 fits at 20. The smallest such result, capped
        // by the authored sizes, goes to all labels, and it can rise again when a text gets
        // shorter.
        const float fits = width > 0 ? label->fontSize() * room / width : authored;
        size = std::min({size, authored, fits});
    }
    for (const auto& [label, authored] : labels) {
        // Differences up to .01 are left alone, so rounding doesn't set the size anew every frame.
        if (std::abs(label->fontSize() - size) > .01f) label->SetFontSize(size);
    }
}

void UISizeRectMirror::OnUpdate() {
    if (!srcSize || !dstSize) return;
    const Vector2 wanted = srcSize->rect().size();
    Vector2 size = dstSize->sizeDelta();
    // An axis that is switched off, or that differs by .01 or less, keeps its present size.
    if (width && std::abs(size.x - wanted.x) > .01f) size.x = wanted.x;
    if (height && std::abs(size.y - wanted.y) > .01f) size.y = wanted.y;
    dstSize->SetSizeDelta(size);
}

// Measured in this rectangle's own space, so that scaled or rotated rectangles count as large as they look.
void Qev::EngineExtensions::RectTransform_LerpSizeDelta::OnUpdate() {
    const auto sizeHere = [this](const Engine::RectTransform& other) {
        return RectTransformExtensions::GetBoundsRelativeTo(other, transform()).size.xy();
    };
    // Nothing is interpolated: each axis takes the larger of the two sizes, so 100 by 40 and 80 by
    // 60 give 100 by 60. Both rectangles must be set, as they are dereferenced without a test.
    transform().SetSizeDelta(Vector2::Max(sizeHere(*minSize), sizeHere(*maxSize)));
}
