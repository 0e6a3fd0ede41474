/*
 * Turns the screen's size, orientation and safe area, together with a table of device presets,
 * into one cached scaling for the UI. Update compares the screen with the cached one and, on a
 * difference, runs Compute and tells the subscribers; most getters load the presets if need be and
 * then read the cache. Compute prefers a preset for the device model, otherwise interpolates by
 * physical size, and uses a fixed fallback when there is no table. All of it is held in a State
 * that is made on first use and dropped when the stage shuts down.
 */
#include "ui/toolkit/canvas_presets.h"

#include <limits>

#include "base/collections.h"
#include "base/errors.h"
#include "base/format.h"
#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/assets/resources.h"
#include "engine/device/device.h"
#include "ui/toolkit/qev_screen.h"

namespace Qev::Packages::CanvasTools {
namespace {

using Engine::Rect;
using Engine::Screen;
using Engine::Vector2;
using Data = CanvasScalerAdvancedPresetsData;
using Handler = ICanvasScalerAdvancedPresetsProviderHandler;
using Provider = CanvasScalerAdvancedPresetsProvider;

constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();

/// All about the screen that the result depends on.
struct ScreenState {
    // No real screen has this size, so a default state differs from the present one and makes
    // Update compute.
    Vector2 resolution{-1, -1};
    Engine::ScreenOrientation orientation = Engine::ScreenOrientation::AutoRotation;
    Rect safeArea;

    static ScreenState Now() {
        return {Screen::size(), Screen::orientation(), QevScreen::SafeAreaInScreenCoordinates()};
    }

    // Divides pixels by the resolution: a left inset of 100 on a screen 2000 wide becomes 0.05.
    Rect RelativeSafeArea() const {
        return {safeArea.x / resolution.x, safeArea.y / resolution.y, safeArea.width / resolution.x,
                safeArea.height / resolution.y};
    }
    bool operator==(const ScreenState&) const = default;
};

/// What was computed for one state of the screen.
struct Scaling {
    ScreenState screen;
    /// 0 measures widths and 1 heights.
    std::optional<int> axis;
    std::string deviceModel;
    /// Set when a preset matched the device model.
    std::optional<std::string> presetName;
    // Not-a-number marks values that are not computed yet. It carries through divisions, so
    // CanvasScalerAdvanced can recognise a scale that is not ready and leave the canvas alone.
    Vector2 sizeInch{NotANumber, NotANumber};
    float sizeUnits = NotANumber;
    float pixelsPerUnit = NotANumber;
    Rect safeAreaRect;
};

struct State {
    bool isInitialized = false;
    std::shared_ptr<const Data> presetsData;
    Base::Map<Handler*, Base::Disposable> subscribers;
    // Differs from the number of any real frame, so the first Update is not skipped.
    int64_t frameCount = -1;
    std::optional<std::string> enforcedDeviceModel;
    Scaling scaling;
};

std::unique_ptr<State> currentState;

// Makes the state on demand and ties its end to the current stage. A reference taken from here
// must not be kept past the stage's shutdown.
State& state() {
    if (!currentState) {
        Engine::Stage::Current().OnShutdown([] { currentState.reset(); });
        currentState = std::make_unique<State>();
    }
    return *currentState;
}

/// A file under another name is known by the type tag at its start.
std::shared_ptr<Data> LoadTheOnlyPresets() {
    std::vector<std::string> paths = Engine::Resources::List("", ".yaml");
    std::erase_if(paths, [](const std::string& path) {
        return !Engine::Resources::LoadText(path + ".yaml")
                    .value_or("")
                    .starts_with("!CanvasScalerAdvancedPresetsData");
    });
    // Only a single candidate is accepted: with none or several there is no telling which table is
    // meant, so both cases throw.
    if (paths.size() == 1) return Engine::Resources::Load<Data>(paths.front());
    throw Base::Exception(Base::Format(
        "CanvasScalerAdvancedPresetsProvider.Init() >> there is {0} CanvasScalerAdvancedPresetsData in the Resources",
        paths.empty() ? "no one" : "more than one"));
}

void Init() {
    // The flag is raised before loading because SetPresetsData calls Update, which calls Init
    // again. Raised later, the two would call each other without end.
    if (std::exchange(state().isInitialized, true)) return;
    const auto named = Engine::Resources::Load<Data>(Provider::defaultSettingsAssetName);
    Provider::SetPresetsData(named ? named : LoadTheOnlyPresets());
}

const Scaling& InitializedScaling() {
    Init();
    return state().scaling;
}

int MeasuredAxis(Data::SizeReferences reference, Vector2 resolution) {
    // 0 is the width and 1 the height. On 1920 x 1080 the shorter side is 1, so maxSide gives 0. A
    // square screen counts its width as the shorter side and its height as the longer.
    const int shorter = resolution.x <= resolution.y ? 0 : 1;
    switch (reference) {
        case Data::SizeReferences::height: return 1;
        case Data::SizeReferences::width: return 0;
        case Data::SizeReferences::minSide: return shorter;
        case Data::SizeReferences::maxSide: return 1 - shorter;
    }
    throw Base::NotSupportedException();
}

// Prefers a preset of this model that lists the current orientation, and otherwise takes the first
// of the model. The order of the table therefore matters among equals. With an enforced model the
// orientation is not looked at, and the first match wins.
const Data::Preset* MatchDevice(const Data& data, const Scaling& scaling) {
    const Data::Preset* firstMatch = nullptr;
    for (const Data::Preset& preset : data.presets) {
        if (!Base::EqualsIgnoreCase(preset.deviceModel, scaling.deviceModel)) continue;
        if (state().enforcedDeviceModel || Base::Contains(preset.screenOrientations, scaling.screen.orientation)) {
            return &preset;
        }
        if (!firstMatch) firstMatch = &preset;
    }
    return firstMatch;
}

void TakePreset(const Data::Preset& preset, Scaling& scaling) {
    scaling.sizeUnits = preset.sizeUnits;
    scaling.pixelsPerUnit = preset.pixelsPerUnit;
    // An all-zero rectangle means that the preset has no opinion, and the device's own area, put
    // there by Compute, stays.
    if (preset.safeAreaRect != Rect()) scaling.safeAreaRect = preset.safeAreaRect;
}

// Needs at least one preset and a chosen axis. The presets come by value because they are sorted
// here, while the table itself is shared and must keep its order for MatchDevice.
void InterpolateBySize(std::vector<Data::Preset> presets, Scaling& scaling) {
    const auto inchesOf = [axis = *scaling.axis](const Data::Preset& preset) { return preset.sizeInch[axis]; };
    const float inches = scaling.sizeInch[*scaling.axis];
    Base::SortBy(presets, inchesOf);
    const auto next = std::ranges::upper_bound(presets, inches, {}, inchesOf);
    // Picks the neighbours on both sides of the measured inches. With 1000 units at 4 inches and
    // 1400 at 6, a side of 5 inches gets 1200. Below the smallest or beyond the largest preset
    // both neighbours are the same one, so nothing is extrapolated.
    const Data::Preset& smaller = next == presets.begin() ? *next : *std::prev(next);
    const Data::Preset& larger = next == presets.end() ? smaller : *next;
    const float along = Engine::Math::InverseLerp(inchesOf(smaller), inchesOf(larger), inches);
    scaling.sizeUnits = Engine::Math::Lerp(smaller.sizeUnits, larger.sizeUnits, along);
    scaling.pixelsPerUnit = Engine::Math::Lerp(smaller.pixelsPerUnit, larger.pixelsPerUnit, along);
}

void LimitAspectRatio(Engine::Vector2Int limit, Scaling& scaling) {
    if (limit.x < 1 || limit.y < 1) return;
    const int measured = *scaling.axis;
    const int other = 1 - measured;
    const Vector2 shape{static_cast<float>(limit.x), static_cast<float>(limit.y)};
    const Vector2 pixels = scaling.screen.resolution;
    // Suppose a limit of 16 x 9, the height measured and 1080 units: the width must span at least
    // 16 * 1080 / 9 = 1920. On 1440 x 1080 pixels it would span 1440, so the height is raised to
    // 1080 * 1920 / 1440 = 1440 units, which gives the width exactly 1920.
    const float leastUnits = shape[other] * scaling.sizeUnits / shape[measured];
    if (pixels[other] * scaling.sizeUnits / pixels[measured] < leastUnits) {
        scaling.sizeUnits = pixels[measured] * leastUnits / pixels[other];
    }
}

Scaling Compute(const Data* data, const ScreenState& screen) {
    Scaling scaling;
    scaling.screen = screen;
    scaling.axis = MeasuredAxis(data ? data->sizeReference : Data::SizeReferences::minSide, screen.resolution);
    scaling.deviceModel = state().enforcedDeviceModel.value_or(Engine::Device::model());
    scaling.sizeInch = screen.resolution / ScreenDPIProvider::dpi();
    // Set before any preset is taken, since TakePreset may replace it. Interpolated results keep
    // the device's area.
    scaling.safeAreaRect = screen.RelativeSafeArea();
    if (!data || data->presets.empty()) {
        TakePreset(Data::GetFallbackPreset(), scaling);
    } else if (const Data::Preset* preset = MatchDevice(*data, scaling)) {
        scaling.presetName = preset->name;
        TakePreset(*preset, scaling);
    } else {
        InterpolateBySize(data->presets, scaling);
        LimitAspectRatio(data->aspectRatioLimitation, scaling);
    }
    return scaling;
}

std::string NumberText(float number) { return Base::FormatFloat(number, "0.######"); }

}  // namespace

std::string CanvasScalerAdvancedPresetsData::Preset::ToString() const {
    return Base::Format("{0} ({1}:{2})", deviceModel.empty() ? "" : name, screenResolution.x, screenResolution.y);
}

Data::Preset CanvasScalerAdvancedPresetsData::GetFallbackPreset() {
    return {"default", "default", {16, 9}, {3.5f, 1.96875f}, 1080, 100, {Engine::ScreenOrientation::LandscapeLeft}, {}};
}

void Provider::Update() {
    const int64_t frame = Base::FrameLoop::Current().frameCount();
    // The frame is noted before anything else, so a nested call through Init and SetPresetsData
    // returns here and the outer call does the computing.
    if (std::exchange(state().frameCount, frame) == frame) return;
    const ScreenState screen = ScreenState::Now();
    // An empty axis means that nothing has been computed since the start or a reset.
    if (screen == state().scaling.screen && state().scaling.axis) return;
    Init();
    state().scaling = Compute(state().presetsData.get(), screen);
    // Walks over the keys as they were at the start and checks each again, because a handler may
    // unsubscribe itself or another while it is being told.
    for (Handler* handler : state().subscribers.Keys()) {
        if (state().subscribers.ContainsKey(handler)) handler->OnPresetsDataChanged();
    }
}

void Provider::Reset() {
    // Copied before the clearing, since these handlers are to be told afterwards, when they can
    // subscribe anew.
    const std::vector<Handler*> handlers = state().subscribers.Keys();
    state().subscribers.Clear();
    state().presetsData = nullptr;
    state().scaling = {};
    state().isInitialized = false;
    Init();
    for (Handler* handler : handlers) handler->OnPresetProviderReset();
}

Base::Disposable Provider::Subscribe(Handler& handler) {
    if (!state().subscribers.ContainsKey(&handler)) {
        state().subscribers.Add(&handler, Base::Disposable::CreateSubscription([key = &handler] {
            // A token can outlive the stage's state, in which case there is nothing left to
            // remove.
            if (currentState) currentState->subscribers.Remove(key);
        }));
    }
    return state().subscribers.At(&handler);
}

void Provider::SetPresetsData(std::shared_ptr<const Data> presetsData) {
    const std::string where = "CanvasScalerAdvancedPresetsProvider.SetPresetsDataImpl() >> ";
    if (!presetsData) throw Base::Exception(where + "presetsData cannot be null");
    // Both checks come before the assignment, so a rejected table leaves the previous one in use.
    // InterpolateBySize also relies on a table that has presets.
    if (presetsData->presets.empty()) throw Base::Exception(where + "presetsData.presets cannot be null or empty");
    state().presetsData = std::move(presetsData);
    Update();
}

bool Provider::GetIsPresetFounded() { return InitializedScaling().presetName.has_value(); }
std::string Provider::GetDeviceModel() { return InitializedScaling().deviceModel; }
float Provider::GetSizeUnits() { return InitializedScaling().sizeUnits; }
float Provider::GetPixelsPerUnit() { return InitializedScaling().pixelsPerUnit; }
Rect Provider::GetSafeAreaRect() { return InitializedScaling().safeAreaRect; }

float Provider::SelectWidthOrHeight(Vector2 source) {
    const std::optional<int> axis = state().scaling.axis;
    return axis ? source[*axis] : NotANumber;
}

std::string Provider::GetInfoString() {
    const Scaling& scaling = InitializedScaling();
    const std::vector<std::string> lines{
        "Device model: " + scaling.deviceModel,
        Base::Format("Screen size: {0} x {1}", scaling.screen.resolution.x, scaling.screen.resolution.y),
        Base::Format("Sceen orientation: {0}", scaling.screen.orientation),
        "Screen dpi: " + NumberText(ScreenDPIProvider::dpi()),
        "Screen size inch: " + NumberText(scaling.sizeInch.x) + " x " + NumberText(scaling.sizeInch.y),
        "Taken size inch: " + NumberText(SelectWidthOrHeight(scaling.sizeInch)),
        "Used size units: " + NumberText(scaling.sizeUnits),
        "Device safe area abs: " + RectText(scaling.screen.safeArea),
        "Device safe area rel: " + RectText(ScreenState::Now().RelativeSafeArea()),
        "Used safe area rel: " + RectText(scaling.safeAreaRect),
        "Is forced preset: " + (scaling.presetName ? "True (" + *scaling.presetName + ")" : "False"),
        "Used PPU: " + NumberText(scaling.pixelsPerUnit),
    };
    return Base::Join("\n", lines);
}

void Provider::EnforceDeviceModel(std::optional<std::string> deviceModel) {
    state().enforcedDeviceModel = std::move(deviceModel);
    // Resets the remembered screen to the impossible size, so the next Update computes even though
    // the real screen is unchanged. Until then the getters return the old values.
    state().scaling.screen = {};
}

std::optional<std::string> Provider::GetEnforcedDeviceModel() { return state().enforcedDeviceModel; }

// The guess sets the physical size that interpolation works with: at 300 a side of 1080 pixels
// counts as 3.6 inches.
float ScreenDPIProvider::dpi() { return Screen::dpi() > 0 ? Screen::dpi() : 300; }

std::string RectText(const Rect& rect) {
    return Base::Format("({0}, {1}, {2}, {3})", NumberText(rect.x), NumberText(rect.y), NumberText(rect.width),
                        NumberText(rect.height));
}

}  // namespace Qev::Packages::CanvasTools
