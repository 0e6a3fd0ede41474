#include "ui/toolkit/registration.h"

#include "base/reflection/describe.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/registration.h"
#include "ui/toolkit/canvas_scaling.h"

namespace Vyx::RxMvvm {
namespace {

void DescribeCanvasScaling() {
    using namespace Qev::Packages::CanvasTools;
    using Engine::ScreenOrientation;
    using SizeReferences = CanvasScalerAdvancedPresetsData::SizeReferences;
    using Preset = CanvasScalerAdvancedPresetsData::Preset;
    using AlignMode = SafeAreaFitter::AlignMode;
    using AlignTo = SafeAreaFitter::AlignTo;
    constexpr auto ns = "Qev.Packages.CanvasTools";
    constexpr auto inData = "Qev.Packages.CanvasTools.CanvasScalerAdvancedPresetsData+";
    constexpr auto inFitter = "Qev.Packages.CanvasTools.SafeAreaFitter+";

    DESCRIBE_ENUM("Engine", ScreenOrientation)
        .CONSTANTS(Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation);
    DESCRIBE_ENUM(inData, SizeReferences).CONSTANTS(height, width, minSide, maxSide);
    DESCRIBE_STRUCT(inData, Preset)
        .FIELDS(name, deviceModel, screenResolution, sizeInch, sizeUnits, pixelsPerUnit, screenOrientations,
                safeAreaRect);
    DESCRIBE_CLASS(ns, CanvasScalerAdvancedPresetsData).FIELDS(sizeReference, aspectRatioLimitation, presets);
    DESCRIBE_CLASS(ns, CanvasScalerAdvanced);
    DESCRIBE_ENUM(inFitter, AlignMode).CONSTANTS(Offsets, Anchors);
    DESCRIBE_ENUM(inFitter, AlignTo).CONSTANTS(None, SafeArea, UnsafeArea);
    DESCRIBE_CLASS(ns, SafeAreaFitter).FIELDS(mode, left, right, top, bottom);
    DESCRIBE_CLASS(ns, SafeAreaInfoView)
        .FIELDS(infoLabel, infoLabelRichText, unsafeAreaTransform, safeAreaTransform, mainCam);
}

}  // namespace

void RegisterToolkitTypes() {
    Engine::RegisterUiTypes();
    DescribeCanvasScaling();
}

}  // namespace Vyx::RxMvvm
