/*
 * Puts the sound, music and fps settings behind an interface, with an implementation that loads
 * them as it is built and stores changes until it is disposed.
 */
#pragma once

#include "base/rx/rx.h"
#include "foundation/di/with_composite_disposable.h"

namespace Qev::Qaz {

/// The player's settings that hold for the whole device.
class IPersistentSettings {
public:
    virtual ~IPersistentSettings() = default;
    virtual Rx::Property<bool> sound() const = 0;
    virtual Rx::Property<bool> music() const = 0;
    virtual Rx::Property<int> fps() const = 0;
};

/// Keeps them in the device's preferences.
class PersistentSettings final : public WithCompositeDisposable, public IPersistentSettings {
public:
    PersistentSettings();

    Rx::Property<bool> sound() const override { return _sound; }
    Rx::Property<bool> music() const override { return _music; }
    Rx::Property<int> fps() const override { return _fps; }

private:
    // The subscription keeps `key` as a bare pointer, so the text must outlive this object, as a
    // string literal does.
    template <class T>
    void StoreAs(const char* key, const Rx::Property<T>& setting);

    Rx::Property<bool> _sound;
    Rx::Property<bool> _music;
    Rx::Property<int> _fps;
};

}  // namespace Qev::Qaz
