#pragma once

// What the binder needs of a sound library.

#include <memory>
#include <string>

#include "base/disposable.h"

namespace Vyx::RxMvvm {

/// One interface sound. Disposing releases it.
class IUISound : public virtual Base::IDisposable {
public:
    virtual void Play() = 0;
    virtual void Stop() = 0;
};

class IUISoundFactory {
public:
    virtual ~IUISoundFactory() = default;
    /// May give null.
    virtual std::shared_ptr<IUISound> Create(const std::string& soundId) = 0;
};

/// Plays one music at a time.
class IUIMusic {
public:
    virtual ~IUIMusic() = default;
    virtual void Play(const std::string& musicId, bool interruptItself) = 0;
    virtual void Stop() = 0;
};

}  // namespace Vyx::RxMvvm
