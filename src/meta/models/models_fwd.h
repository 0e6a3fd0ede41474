#pragma once

#include <memory>

#include "base/async/task.h"
#include "base/rx/rx.h"
#include "rules/rules_fwd.h"

namespace Qev::Qaz {
class ILocalClientPrefs;
class ITobelSupport;
}  // namespace Qev::Qaz

/// The state layer between the screens and the shared rules. See docs/meta.md.
namespace Qev::Jub::Meta::Model {

using namespace Qev::Qaz::Portable;
using Qev::Qaz::ILocalClientPrefs;

class IMetaModel;
class ModelContext;
using ContextPtr = std::shared_ptr<ModelContext>;

/// Tells that something in the meta game may have changed.
class IMetaEvents {
public:
    virtual ~IMetaEvents() = default;
    /// Signals once on subscription, and then inside each `NotifyChanged`.
    virtual Rx::Observable<> changed() const = 0;
};

/// Raises that signal.
class IMetaCallbacks {
public:
    virtual ~IMetaCallbacks() = default;
    virtual void NotifyChanged() = 0;
};

}  // namespace Qev::Jub::Meta::Model
