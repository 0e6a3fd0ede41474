/*
 * Describes the particle types to the reflection registry and teaches the asset reader a short
 * notation for ranges. The render types are registered first, since the particle renderer derives
 * from one of them and refers to sprites.
 */
#include "engine/particles/registration.h"

#include "base/reflection/describe.h"
#include "engine/assets/asset_reader.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh.h"
#include "engine/render/registration.h"
#include "engine/render/sprite.h"

namespace Engine {
namespace {

// A lone number fills both ends, so 3 becomes a range from 3 to 3. For any other node it returns
// false and leaves the range untouched.
bool ReadFixedRange(AssetReader& reader, const Base::Yaml::Node& node, RandomRange& range) {
    if (node.isScalar()) range.min = range.max = reader.Read<float>(node);
    return node.isScalar();
}

}  // namespace

void RegisterParticlesTypes() {
    RegisterRenderTypes();
    DESCRIBE_STRUCT("Engine", RandomRange).FIELDS(min, max);
    DESCRIBE_STRUCT("Engine", ParticleBurst).FIELDS(time, count);
    DESCRIBE_ENUM("Engine", SimulationSpace).CONSTANTS(Local, World, Custom);
    DESCRIBE_ENUM("Engine", EmitterShape).CONSTANTS(Point, Circle, Ring, Box, Mesh);
    // The wrappers for `Play` and `Stop` take no argument, so calls by name use the default and
    // include the children.
    DESCRIBE_CLASS("Engine", ParticleSystem)
        .FIELDS(duration, loop, playOnEnable, startDelay, unscaled, maxParticles, simulationSpace, rate, bursts)
        .FIELDS(shape, radius, boxSize, shapeMesh, direction, spread)
        .FIELDS(lifetime, speed, size, rotation, spin, colors, gravity, drag, sizeOverLifetime, colorOverLifetime)
        .Method("Play", [](Self& system) { system.Play(); })
        .Method("Stop", [](Self& system) { system.Stop(); })
        .METHODS(Emit);
    DESCRIBE_CLASS("Engine", ParticleRenderer).FIELDS(sprite, pivot, stretch);
    AssetReader::AddNotation(&ReadFixedRange);
}

}  // namespace Engine
