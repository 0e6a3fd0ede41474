#pragma once

#include "graphics/postprocess/post_effect.h"

namespace Qev::Lumaro {

enum class DistortionResolution { Full, Half, Quarter, Eighth };

struct DistortionValues {
    Engine::LayerMask distortLayerMask;
    DistortionResolution resolution = DistortionResolution::Full;
    /// What stands in front of a distorting object hides it.
    bool accountSceneDepth = false;
    float distortionFactor = 0;

    void Mix(const DistortionValues& from, const DistortionValues& to, float t);
};

/// Shifts the picture by what the objects of some layers draw: red and green above or below a half are the offset.
class DistortionPostEffectSettings final : public PostEffectSettingsOf<DistortionValues> {
public:
    PostEffectType GetPostEffectType() const override;
};

}  // namespace Qev::Lumaro
