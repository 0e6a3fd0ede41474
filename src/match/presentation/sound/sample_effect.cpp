/*
 * Plays a configured sound, fired at once or through an instance that can be controlled. An effect
 * without a delay gets a source and starts it; with a delay it spawns an instance, which takes its
 * source first and then schedules the play step and, for a sender, the ducking step. The pool may
 * later give that source to another owner, so the instance reaches it through heldSource, which
 * checks for this. Effects and instances each hold a reference on the configuration until Dispose
 * gives it back.
 */
#include "match/presentation/sound/sample_effect.h"

#include "base/errors.h"
#include "base/format.h"
#include "engine/device/console.h"

namespace Vyx::SoundManager::Internals {

ConfiguredOwner::ConfiguredOwner(std::shared_ptr<SampleEffectConfiguration> configuration)
    : _configuration(std::move(configuration)) {
    _configuration->AddEffectReference();
}

void ConfiguredOwner::Release(std::weak_ptr<SampleEffectInstance> instance) {
    // A second Dispose must not lower the count again, or a sound that others still hold could
    // count as unused.
    if (!std::exchange(_isDisposed, true)) _configuration->ReleaseEffectReference(std::move(instance));
}

void SampleEffect::Play(Engine::Vector3 position) {
    _configuration->timingSettings.delayBeforePlay == 0 ? PlayNow(position) : PlayLater(position);
}

void SampleEffect::PlayNow(Engine::Vector3 position) {
    try {
        if (const auto source = _configuration->GetSource(shared_from_this()))
            _configuration->PlayOn(*source, position);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The game's log takes what the engine's console is told; a fired sound must not fail its caller.
        Engine::Console::LogError(
            Base::Format("Caught exception when trying to play SampleEffect! \nMessage:\n{0}\nStackTrace:\n{1}",
                         Base::MessageOf(error), Base::OriginOf(error)));
    }
}

void SampleEffect::PlayLater(Engine::Vector3 position) {
    const std::shared_ptr<ISoundEffectInstance> instance = SpawnInstance();
    try {
        // No source is held yet, so this only stores the position that PlayStep passes on later.
        instance->SetPosition(position);
        instance->Play();
    } catch (...) {
        instance->Dispose();
        throw;
    }
    // Gives back the instance's own reference at once. The pending play survives, since Play hands
    // shared_from_this() to the schedule, but FreeUnusedResources can still cancel it.
    instance->Dispose();
}

std::shared_ptr<ISoundEffectInstance> SampleEffect::SpawnInstance() {
    return std::make_shared<SampleEffectInstance>(_configuration);
}

AudioSourceWrapper* SampleEffectInstance::AcquireSource() {
    // A refused request is tried again on the next call, but a source that was taken and then lost
    // is not replaced.
    if (!_source) _source = _configuration->GetSource(shared_from_this());
    return heldSource();
}

AudioSourceWrapper* SampleEffectInstance::heldSource() const {
    return _source && _source->owner() == this && _source->source() ? _source.get() : nullptr;
}

float SampleEffectInstance::volume() {
    const AudioSourceWrapper* source = AcquireSource();
    return source ? source->volume() : 0;
}

void SampleEffectInstance::SetVolume(float volume) {
    if (AudioSourceWrapper* source = AcquireSource()) source->SetVolume(volume);
}

void SampleEffectInstance::SetPosition(Engine::Vector3 position) {
    _position = position;
    if (AudioSourceWrapper* source = heldSource()) source->SetPosition(position);
}

// The ducking first, so that the others are already quieter when the sound starts.
void SampleEffectInstance::Play() {
    if (!AcquireSource()) return;
    // Set before scheduling, because MarkAsSender reads it: with a ducking delay of 0.2 and a play
    // delay of 1, the source is reserved at 0.2 and PlayStep releases it at 1.
    _awaitsPlayStep = true;
    if (duckingType() == DuckingType::Sender) {
        _delayedDucking.Schedule(
            _configuration->duckingSettings.DuckingDelay, [this] { MarkAsSender(); }, shared_from_this());
    }
    _delayedPlay.Schedule(
        _configuration->timingSettings.delayBeforePlay, [this] { PlayStep(); }, shared_from_this());
}

/// A source marked before it plays keeps the ducking until it does.
void SampleEffectInstance::MarkAsSender() {
    if (AudioSourceWrapper* source = heldSource()) source->InvokeDucking(_awaitsPlayStep);
}

void SampleEffectInstance::PlayStep() {
    _awaitsPlayStep = false;
    AudioSourceWrapper* source = heldSource();
    if (!source) return;
    source->ReleaseDuckingReservation();
    _configuration->PlayOn(*source, _position);
}

void SampleEffectInstance::Stop() {
    // Pending steps go first, or a delayed play would start the sound after the stop.
    OnDestroy();
    if (AudioSourceWrapper* source = heldSource()) source->Stop(_configuration->timingSettings.fadeOutTime);
}

void SampleEffectInstance::Restart() {
    OnDestroy();
    // Leaves out the configured fade, because PlayOn does not start a source that is still
    // playing.
    if (AudioSourceWrapper* source = heldSource()) source->Stop();
    Play();
}

void SampleEffectInstance::OnDestroy() {
    _awaitsPlayStep = false;
    _delayedPlay.Cancel();
    _delayedDucking.Cancel();
    // A sound that will no longer come must not keep the others lowered.
    if (AudioSourceWrapper* source = heldSource()) source->ReleaseDuckingReservation();
}

}  // namespace Vyx::SoundManager::Internals
