#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/disposable.h"
#include "engine/input/screen.h"
#include "engine/scene/asset.h"

namespace Qev::Packages::CanvasTools {

/// The table that says how many UI units span the screen of each device.
class CanvasScalerAdvancedPresetsData : public Engine::Asset {
public:
    /// Which side of a screen is measured.
    enum class SizeReferences { height, width, minSide, maxSide };

    struct Preset {
        std::string name;
        std::string deviceModel;
        Engine::Vector2Int screenResolution;
        Engine::Vector2 sizeInch;
        /// The UI units along the measured side.
        float sizeUnits = 0;
        float pixelsPerUnit = 0;
        /// Those in which this preset is preferred to others of its device model.
        std::vector<Engine::ScreenOrientation> screenOrientations;
        /// In fractions of the screen. Unless it is all zero, it replaces the device's safe area.
        Engine::Rect safeAreaRect;

        std::string ToString() const;
    };

    static Preset GetFallbackPreset();

    SizeReferences sizeReference = SizeReferences::height;
    /// The other side never spans fewer units than this shape gives it. Off unless both numbers are at least 1.
    Engine::Vector2Int aspectRatioLimitation;
    std::vector<Preset> presets;
};

/// Hears when the provider has new values.
class ICanvasScalerAdvancedPresetsProviderHandler {
public:
    virtual ~ICanvasScalerAdvancedPresetsProviderHandler() = default;
    virtual void OnPresetsDataChanged() = 0;
    /// The provider has forgotten its handlers.
    virtual void OnPresetProviderReset() = 0;
};

/// Decides the scale of the UI and its safe area from the presets, the device and the screen.
///
/// There is one for each stage. The getters load the presets at their first use, but only `Update` follows the screen.
class CanvasScalerAdvancedPresetsProvider {
public:
    static constexpr auto defaultSettingsAssetName = "CanvasScalerAdvancedPresets";

    /// Computes at most once in a frame, and only when the screen has changed.
    static void Update();
    /// Forgets everything, loads the presets again and tells the handlers.
    static void Reset();
    /// A handler that is already subscribed gets the same token again.
    static Base::Disposable Subscribe(ICanvasScalerAdvancedPresetsProviderHandler& handler);
    static void SetPresetsData(std::shared_ptr<const CanvasScalerAdvancedPresetsData> presetsData);

    /// Whether a preset is meant for this very device model.
    static bool GetIsPresetFounded();
    static std::string GetDeviceModel();
    static float GetSizeUnits();
    static float GetPixelsPerUnit();
    /// In fractions of the screen.
    static Engine::Rect GetSafeAreaRect();
    /// The measured side of a size; not a number before the first computation.
    static float SelectWidthOrHeight(Engine::Vector2 source);
    static std::string GetInfoString();

    /// A debugging aid: behaves as that device, in any orientation, from the next update on.
    static void EnforceDeviceModel(std::optional<std::string> deviceModel);
    static void ResetEnforcedDeviceModel() { EnforceDeviceModel(std::nullopt); }
    static std::optional<std::string> GetEnforcedDeviceModel();
};

/// The density of the screen, with a guess for one that reports none.
struct ScreenDPIProvider {
    static float dpi();
};

/// "(x, y, width, height)", for diagnostics.
std::string RectText(const Engine::Rect& rect);

}  // namespace Qev::Packages::CanvasTools
