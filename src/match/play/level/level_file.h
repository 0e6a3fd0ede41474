#pragma once

#include <string>

namespace Qev::Qaz::Gameplay {

/// The text of the level data file: for each scene whose name starts with "Board", the level that its builder
/// makes once its grids have been laid out. The scenes' components must be registered, and a stage must exist.
std::string BuildLevelFile();

}  // namespace Qev::Qaz::Gameplay
