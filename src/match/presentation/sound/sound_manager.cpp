/*
 * Keeps one sound manager for the application and fires sounds by id through whichever manager is
 * passed in. Init replaces the current manager, and Shutdown, which the stage also calls when it
 * ends, lets go of it.
 */
#include "match/presentation/sound/sound_manager.h"

#include "engine/scene/stage.h"
#include "match/presentation/sound/registration.h"
#include "match/presentation/sound/sound_manager_implementation.h"

namespace Vyx::SoundManager {
namespace {

std::shared_ptr<Internals::SoundManagerImplementation> instance;

}  // namespace

void PlaySound(ISoundManager* soundManager, const std::string& id, Engine::Vector3 position) {
    const std::shared_ptr<ISoundEffect> effect = soundManager && !id.empty() ? soundManager->GetEffect(id) : nullptr;
    if (!effect) return;
    effect->Play(position);
    // Gives back the reference the effect holds on its configuration. A delayed sound still plays.
    effect->Dispose();
}

void SoundManager::Init(const std::string& configPath, std::shared_ptr<IResourceLoader> resourceLoader) {
    RegisterSoundTypes();
    if (!resourceLoader) resourceLoader = std::make_shared<ResourceLoader>();
    // Read before Shutdown, so that the earlier manager stays in place if this throws.
    SoundManagerConfiguration configuration(configPath, *resourceLoader);
    Shutdown();
    instance =
        std::make_shared<Internals::SoundManagerImplementation>(std::move(configuration), std::move(resourceLoader));
    Engine::Stage::Current().OnShutdown(&Shutdown);
}

std::shared_ptr<ISoundManager> SoundManager::Instance() { return instance; }

void SoundManager::Shutdown() {
    // The pointer is cleared first, so Instance() already gives null while the old manager shuts
    // down, and a repeated call finds nothing to do.
    if (const auto previous = std::exchange(instance, nullptr)) previous->Shutdown();
}

}  // namespace Vyx::SoundManager
