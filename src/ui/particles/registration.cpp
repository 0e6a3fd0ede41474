/*
 * Describes the canvas particle component and its two geometry generators to the reflection layer
 * under "Qev.UI", once the engine's own UI and particle types are registered.
 */
#include "ui/particles/registration.h"

#include "base/reflection/describe.h"
#include "engine/particles/registration.h"
#include "engine/render/sprite.h"
#include "engine/ui/registration.h"
#include "ui/particles/canvas_particles.h"

namespace Qev::UI {

void RegisterUiParticlesTypes() {
    Engine::RegisterUiTypes();
    Engine::RegisterParticlesTypes();

    constexpr auto ns = "Qev.UI";
    // Writes to `sprite` go through SetSprite, not straight to the field.
    DESCRIBE_CLASS(ns, ParticleSystemToCanvas).Property("sprite", &Self::sprite, &Self::SetSprite).FIELDS(generateMesh);
    DESCRIBE_CLASS(ns, SimpleParticleGeometryGenerator);
    DESCRIBE_CLASS(ns, StretchedParticleGeometryGenerator).FIELDS(lengthToWidthRatio, velocityScale);
}

}  // namespace Qev::UI
