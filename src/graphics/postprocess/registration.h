#pragma once

namespace Qev::Lumaro {

/// Lets templates and scenes name the post-process manager and the settings of its effects.
void RegisterPostProcessTypes();

}  // namespace Qev::Lumaro
