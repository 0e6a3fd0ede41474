#pragma once

#include "base/fixed_point.h"
#include "base/reflection/object.h"
#include "base/reflection/value.h"
#include "content/records/records_fwd.h"
#include "match/simulation/math/fvector2.h"

namespace Qev::Qaz::Portable::Shared {}

/// The deterministic match: content records in, one world state out, stepped by per-frame inputs.
namespace Qev::Qaz::Game::Simulation {

using namespace Vyx::Portable::Reference;
using namespace Qev::Qaz::Portable::Shared;

using Base::FixedPoint;
using Qev::EngineFree::FVector2;
using Qev::Reference::EntityRefId;

/// The short name of an object's run-time class, for messages.
template <class T>
const std::string& ClassNameOf(const T& object) {
    return Base::RuntimeTypeOf(object).name();
}

}  // namespace Qev::Qaz::Game::Simulation
