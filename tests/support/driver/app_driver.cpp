/*
 * Runs the engine inside a test and plays the part of its user. A gesture turns a Spot into
 * pixels, puts events in InputQueue and then runs frames so that the game takes them in. The
 * static lookups read Stage::Current(), so they need no driver at hand. State that belongs to the
 * process is cleared before the runtime is made and again after it is gone, to keep one test's
 * settings from the next. The free functions at the end read hints and judge pictures.
 */
#include "support/driver/app_driver.h"

#include "engine/app/window.h"
#include "engine/assets/resources.h"
#include "engine/device/application.h"
#include "engine/device/device.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_component.h"

#include <algorithm>
#include <cstdlib>

namespace Testing {

using namespace Engine;

namespace {

// Whether no canvas group above the object holds presses off, as one does while its dialog opens.
bool TakesPresses(const SceneObject& object) {
    // A disabled group has no say, and an object under no group at all takes presses.
    const auto allows = [](const CanvasGroup* group) { return !group->enabled() || group->interactable(); };
    return std::ranges::all_of(object.GetComponentsInParent<CanvasGroup>(), allows);
}

// Picks the camera by how the object is shown: the one of its canvas, else the main camera, else
// the first that draws its layer to the screen. A canvas without a camera has its world
// coordinates in pixels already.
Vector2 ScreenPointOf(const SceneObject& object) {
    // The rect and the transform are read just below, so pending layout has to be applied first.
    Canvas::ForceUpdateCanvases();
    const Vector3 middle = object.transform().TransformPoint(object.transform().rect().center());
    if (const Canvas* canvas = object.GetComponentInParent<Canvas>(true)) {
        const Camera* camera = canvas->worldCamera();
        return (camera ? camera->WorldToScreenPoint(middle) : middle).xy();
    }
    if (Camera* main = Camera::main(); main && main->cullingMask.Contains(object.layer())) {
        return main->WorldToScreenPoint(middle).xy();
    }
    for (const Camera* camera : Camera::All()) {
        // A camera with a target texture is passed over, since its pixels are those of the texture
        // and not of the window.
        if (!camera->targetTexture && camera->cullingMask.Contains(object.layer()))
            return camera->WorldToScreenPoint(middle).xy();
    }
    throw Base::InvalidOperationException("No camera shows \"" + object.path() + "\".");
}

// All of this is static and outlives a driver. Clearing the URL opener matters most: the
// constructor's lambda holds the driver's address, which must not be called once the driver is
// gone.
void ResetProcessState() {
    InputQueue::Reset();
    Application::Reset();
    Application::SetUrlOpener({});
    Device::SetAdvertisingIdentifierSource({});
    Clipboard::Connect({}, {});
    Graphics::SetTarget({});
    Shader::globals() = {};
}

}  // namespace

// The point is worked out once, here, and does not follow the object if it moves later; the handle
// lets Tap work it out again.
Spot::Spot(const Entity& entity) : _point(ScreenPointOf(entity.sceneObject())), _target(&entity.sceneObject()) {}
Spot::Spot(std::string_view path) : Spot(AppDriver::Find(path)) {}

AppDriver::AppDriver(int width, int height, const std::filesystem::path& keptFolders) {
    if (!keptFolders.empty()) Folders::SetRoot(keptFolders);
    Screen::SetSize(width, height);
    ResetProcessState();
    // Has to come after ResetProcessState, which clears the opener.
    Application::SetUrlOpener([this](const std::string& url) {
        _openedUrls.push_back(url);
        return true;
    });
    _runtime.emplace();
    _runtime->drawsFrames = false;
}

// The runtime still exists while the quit is announced and the loop shuts down. The base
// destructor runs after this one and reports the errors, so those raised during this teardown
// count too.
AppDriver::~AppDriver() {
    Application::NotifyQuit();
    Shutdown();
    _runtime.reset();
    ResetProcessState();
}

SceneObject& AppDriver::Instantiate(std::string_view path, Transform* parent) {
    return Resources::Instantiate(path, parent);
}
SceneObject& AppDriver::Build(std::string_view yaml, Transform* parent) {
    // The qualifier is needed because the member Instantiate hides the engine's free function.
    return Engine::Instantiate(*ParseTemplate(yaml), parent);
}

SceneObject& AppDriver::Find(std::string_view path) {
    SceneObject* object = Stage::Current().Find(path);
    if (!object) throw Base::KeyNotFoundException("No active object is called \"" + std::string(path) + "\".");
    return *object;
}

bool AppDriver::IsShown(std::string_view path) { return Stage::Current().Find(path) != nullptr; }

Rect AppDriver::ScreenRectOf(const SceneObject& object) {
    Canvas::ForceUpdateCanvases();
    return RectUtility::ScreenRect(object.transform(), RectUtility::CameraOf(object));
}

// Groups multiply: .5 on the object and .5 above it give .25. A disabled group is left out, and
// with no group the result is 1.
float AppDriver::OpacityOf(const SceneObject& object) {
    float opacity = 1;
    for (const CanvasGroup* group : object.GetComponentsInParent<CanvasGroup>()) {
        if (group->enabled()) opacity *= group->alpha();
    }
    return opacity;
}

std::string AppDriver::TextOf(const SceneObject& object) {
    return Base::Deref(object.GetComponentInChildren<Label>()).text();
}

SceneObject& AppDriver::WaitFor(std::string_view path, Base::TimeSpan limit) {
    // The result can be ignored: after a timeout Find throws, and its message names the path.
    AdvanceUntil([&] { return IsShown(path); }, limit);
    return Find(path);
}

void AppDriver::MovePointer(Spot to) {
    InputQueue::MoveMouse(to.point());
    Frames();
}

// The move is queued ahead of the button, so the press lands at the new place within one frame.
// The button stays down until Release.
void AppDriver::Press(Spot at) {
    InputQueue::MoveMouse(at.point());
    InputQueue::SetMouseButton(0, true);
    Frames();
}

void AppDriver::Release() {
    InputQueue::SetMouseButton(0, false);
    Frames();
}

// Waits at most two virtual seconds, and stops early if the object is destroyed meanwhile. When
// the time runs out the tap is made all the same, as a player may tap a control that does not
// react.
void AppDriver::Tap(Spot at) {
    if (const SceneObject* target = at.target(); target && !TakesPresses(*target)) {
        AdvanceUntil([&] { return !at.target() || TakesPresses(*at.target()); }, Base::TimeSpan::FromSeconds(2));
        // The object may have moved or grown during the wait, so its middle is taken afresh. If it
        // is gone, the old point is used.
        if (at.target()) at = Spot(*at.target());
    }
    Press(at);
    Release();
}

void AppDriver::Drag(Spot from, Spot to, int steps) {
    Press(from);
    for (int step = 1; step <= steps; ++step) {
        // With 8 steps the pointer goes to 1/8, 2/8 and so on of the way, and the last step, 8/8,
        // lands on the end itself. With 0 steps it never leaves the start.
        MovePointer(Vector2::Lerp(from.point(), to.point(), static_cast<float>(step) / static_cast<float>(steps)));
    }
    Frames();
    Release();
}

void AppDriver::Scroll(Spot at, float notches) {
    InputQueue::MoveMouse(at.point());
    InputQueue::Scroll({0, notches});
    Frames();
}

void AppDriver::PressKey(Key key) {
    // Down and up are both queued before the first of the two frames runs.
    InputQueue::SetKey(key, true);
    InputQueue::SetKey(key, false);
    Frames(2);
}

// The modifier gets a frame of its own before the key goes down, and is let go only after the
// key's two frames: four frames in all.
void AppDriver::PressKey(Key modifier, Key key) {
    InputQueue::SetKey(modifier, true);
    Frames();
    PressKey(key);
    InputQueue::SetKey(modifier, false);
    Frames();
}

void AppDriver::Type(std::string_view text) {
    InputQueue::Type(text);
    Frames();
}

void AppDriver::PressCloseButton() {
    Application::RequestClose();
    Frames();
}

void AppDriver::Resize(int width, int height) {
    Screen::SetSize(width, height);
    Frames();
}

void AppDriver::LoseFocus(Base::TimeSpan span) {
    Application::NotifyFocus(false);
    Advance(span);
    Application::NotifyFocus(true);
    Frames();
}

void AppDriver::Suspend(Base::TimeSpan span) {
    Application::NotifyFocus(false);
    Application::NotifyPause(true);
    // Moves the clock without a tick, unlike Advance in LoseFocus. The next frame then finds the
    // whole span gone by at once.
    virtualClock().Advance(span);
    Application::NotifyPause(false);
    Application::NotifyFocus(true);
    Frames();
}

// The last argument of setenv, 0, keeps a value that the environment already has. It is set before
// the device is attached, so that it is there when the rasterizer starts.
void AppDriver::SetDrawing(bool drawsEveryFrame) {
    // Tests run side by side, so the software rasterizer should not take every core for each.
    setenv("LP_NUM_THREADS", "2", 0);
    if (drawsEveryFrame) Window::AttachOffscreenDevice();
    _runtime->drawsFrames = drawsEveryFrame;
}

Bitmap AppDriver::Screenshot() {
    const bool wasDrawing = _runtime->drawsFrames;
    SetDrawing(true);
    // Tick leaves the clock alone, which is why taking a picture does not move the game on in
    // time.
    Tick();
    SetDrawing(wasDrawing);
    return Graphics::ReadScreen();
}

void AppDriver::SaveScreenshot(const std::filesystem::path& file) { Screenshot().SavePng(file); }

// Looks at direct children only, in the order of the list. Find throws if the list itself is not
// active.
std::vector<SceneObject*> ShownHints() {
    std::vector<SceneObject*> hints;
    for (const RectTransform* hint : AppDriver::Find("Hints").transform().children()) {
        if (hint->sceneObject().activeInHierarchy()) hints.push_back(&hint->sceneObject());
    }
    return hints;
}

std::vector<Rect> HintBubbles() {
    std::vector<Rect> bubbles;
    for (const SceneObject* hint : ShownHints()) {
        const SceneObject& bubble = Base::Deref(hint->transform().FindDescendant("Bubble")).sceneObject();
        // Hints with a hidden bubble are skipped, so an index here need not match the one in
        // ShownHints.
        if (bubble.activeInHierarchy()) bubbles.push_back(AppDriver::ScreenRectOf(bubble));
    }
    return bubbles;
}

std::string NewestHint() {
    const std::vector<SceneObject*> hints = ShownHints();
    return hints.empty() ? std::string() : AppDriver::TextOf(*hints.back());
}

testing::AssertionResult ColorsMatch(Color actual, Color expected, float tolerance) {
    // The fourth channel is alpha, so a difference in opacity alone fails as well. With the
    // default tolerance 1 and .98 match, while 1 and .95 do not.
    for (int channel = 0; channel < 4; ++channel) {
        if (std::abs(actual[channel] - expected[channel]) <= tolerance) continue;
        return testing::AssertionFailure() << "#" << actual.ToHtml() << " is not #" << expected.ToHtml();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult FillsTheWidth(const Bitmap& picture) {
    testing::AssertionResult result = testing::AssertionSuccess();
    for (const float x : {0.f, .1f, .5f, .9f, 1.f}) {
        for (const float y : {.1f, .5f, .9f}) {
            // At x = 1 a picture 540 wide would give column 540, one past the end, so it is held
            // to 539. Rows need no such limit, as y stops at .9.
            const int column = std::min(static_cast<int>(x * static_cast<float>(picture.width)), picture.width - 1);
            const int row = static_cast<int>(y * static_cast<float>(picture.height));
            const Color32 seen = picture.At(column, row);
            // One channel above 0x40 is enough to count as drawn; pure blue passes, a dark grey of
            // 0x30 does not.
            if (std::max({seen.r, seen.g, seen.b}) > 0x40) continue;
            // The earlier message is carried over, so the failure lists every bare point and not
            // just the first.
            result = testing::AssertionFailure() << result.message() << " bare at " << column << ", " << row;
        }
    }
    return result;
}

}  // namespace Testing
