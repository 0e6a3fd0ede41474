#pragma once

#include "base/errors.h"
#include "engine/app/runtime.h"
#include "engine/device/folders.h"
#include "engine/input/input.h"
#include "engine/render/bitmap.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "support/loop/virtual_loop.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

/// A place on the screen: a point in pixels, or the middle of an object, or of the object that has a name.
class Spot {
public:
    Spot(Engine::Vector2 point) : _point(point) {}
    Spot(float x, float y) : _point{x, y} {}
    Spot(const Engine::Entity& entity);
    Spot(std::string_view path);
    Spot(const char* path) : Spot(std::string_view(path)) {}
    Spot(const std::string& path) : Spot(std::string_view(path)) {}

    Engine::Vector2 point() const { return _point; }
    /// The object that the spot is the middle of; null for a bare point, or once the object is gone.
    Engine::SceneObject* target() const { return _target.get(); }

private:
    Engine::Vector2 _point;
    Engine::Handle<Engine::SceneObject> _target;
};

/// The whole engine for one test: a virtual clock, folders of its own, and input through the path that a window uses.
///
/// Frames are not drawn, to keep long runs quick, until `SetDrawing` or a screenshot asks for it; the real graphics
/// context is only made then.
class AppDriver : public VirtualLoop {
public:
    /// With `keptFolders` the game's files go there and stay, so that a second driver can start from them.
    explicit AppDriver(int width = 540, int height = 960, const std::filesystem::path& keptFolders = {});
    ~AppDriver();

    Engine::Stage& stage() { return _runtime->stage(); }
    /// Loads a template, or builds one from text, and clones it into the scene.
    Engine::SceneObject& Instantiate(std::string_view path, Engine::Transform* parent = nullptr);
    Engine::SceneObject& Build(std::string_view yaml, Engine::Transform* parent = nullptr);

    /// The first active object with a name, or whose path ends like "Panel/Icon". Throws when there is none.
    static Engine::SceneObject& Find(std::string_view path);
    /// A component of that object.
    template <class T>
    static T& Find(std::string_view path) {
        return Base::Deref(Find(path).GetComponent<T>());
    }
    static bool IsShown(std::string_view path);
    /// How opaque the object is drawn: the product of the alphas of the canvas groups on it and above it.
    static float OpacityOf(const Engine::SceneObject& object);
    static float OpacityOf(std::string_view path) { return OpacityOf(Find(path)); }
    /// Where a UI object is drawn, in pixels from the lower left of the window.
    static Engine::Rect ScreenRectOf(const Engine::SceneObject& object);
    /// The text of the first label on that object or below it.
    static std::string TextOf(const Engine::SceneObject& object);
    static std::string TextOf(std::string_view path) { return TextOf(Find(path)); }
    /// Runs frames until the object is there. Throws when it is not after `limit`.
    Engine::SceneObject& WaitFor(std::string_view path, Base::TimeSpan limit = Base::TimeSpan::FromSeconds(30));

    // Each gesture runs the frames that it takes.
    void MovePointer(Spot to);
    void Press(Spot at);
    void Release();
    /// Like a player, waits for a control that is still opening (a canvas group above it holds it off, as a dialog
    /// does while it grows) before tapping it where it then is. A bare point is tapped at once.
    void Tap(Spot at);
    /// Moves in `steps` frames, and rests for one before letting go.
    void Drag(Spot from, Spot to, int steps = 8);
    void Scroll(Spot at, float notches);
    void PressKey(Engine::Key key);
    /// Holds `modifier` down, as Control, over a press of `key`.
    void PressKey(Engine::Key modifier, Engine::Key key);
    void Type(std::string_view text);

    void Resize(int width, int height);
    /// The window's close button, as the window reports it.
    void PressCloseButton();
    /// Another window takes the focus for a time, during which frames run.
    void LoseFocus(Base::TimeSpan span);
    /// Minimises the window for a time, during which no frame runs.
    void Suspend(Base::TimeSpan span);
    /// What `Application::OpenUrl` was asked to open.
    const std::vector<std::string>& openedUrls() const { return _openedUrls; }

    void SetDrawing(bool drawsEveryFrame);
    /// Runs one frame in which no time passes, and gives its picture.
    Engine::Bitmap Screenshot();
    void SaveScreenshot(const std::filesystem::path& file);

private:
    Engine::TemporaryFolders _folders;
    std::optional<Engine::Runtime> _runtime;
    std::vector<std::string> _openedUrls;
};

/// A fixture with an `AppDriver`.
class AppTest : public testing::Test {
protected:
    AppDriver app;
};

/// The text hints on the screen, oldest first: the children of the root's list "Hints".
std::vector<Engine::SceneObject*> ShownHints();
/// Where the bubbles of those hints are drawn, in their order; a hint that is going may have none.
std::vector<Engine::Rect> HintBubbles();
/// What the newest hint says; empty when none is shown.
std::string NewestHint();

/// Whether two colours differ by no more than `tolerance` in any channel.
testing::AssertionResult ColorsMatch(Engine::Color actual, Engine::Color expected, float tolerance = .03f);
/// Whether something is drawn at the sides and in the middle of the picture, from top to bottom: nowhere there does
/// the dark that the game clears to show through (its brightest channel is 0x1d).
testing::AssertionResult FillsTheWidth(const Engine::Bitmap& picture);

}  // namespace Testing
