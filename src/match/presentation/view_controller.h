#pragma once

#include "match/presentation/names.h"

namespace Qev::Qaz::Game::Views {

/// Shows one thing of the world.
class IViewController {
public:
    virtual ~IViewController() = default;

    virtual Vector3 position() const = 0;
    virtual bool isHighlighted() const = 0;
};

/// Something that can be picked up.
class IDragViewController {
public:
    virtual ~IDragViewController() = default;

    /// Asked again on every move: a drag ends when this no longer holds.
    virtual bool CanStartDrag() const = 0;
    virtual std::shared_ptr<const DragUserData> CreateDragUserData() const = 0;
    /// Set when it could be dragged now but for the lock of a lesson.
    virtual std::optional<RefusedMove> LessonRefusal() const { return std::nullopt; }
};

/// Something that things can be dropped on.
class IDropViewController {
public:
    virtual ~IDropViewController() = default;

    virtual bool CanAcceptDrop(const DragUserData& userData) const = 0;
    /// Throws unless the drop can be accepted.
    virtual void AcceptDrop(const DragUserData& userData) = 0;
    virtual void RejectDrop(const DragUserData& userData) = 0;
    virtual bool IsUnderDrag(Vector3 dragPosition) const = 0;

protected:
    void RequireAcceptable(const DragUserData& userData) const {
        if (!CanAcceptDrop(userData)) throw Base::Exception("Can't accept drop " + userData.ToString());
    }
};

/// A drop target that reacts while something that it would take is held over it.
class IHoverHandler {
public:
    virtual ~IHoverHandler() = default;

    virtual void StartHover(const DragData& dragData) = 0;
    virtual void StopHover() = 0;
};

}  // namespace Qev::Qaz::Game::Views
