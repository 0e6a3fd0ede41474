#pragma once

namespace Qev::Qaz::Game::Views {

/// Registers the components and assets of the board's templates and scenes with the reflection registry.
void RegisterMatchPresentationTypes();

}  // namespace Qev::Qaz::Game::Views
