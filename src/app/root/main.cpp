/*
 * Gives the engine's loop a callback that loads the properties and starts the game.
 */
#include "app/root/root_main.h"
#include "engine/app/main_loop.h"

int main(int argc, char** argv) {
    using namespace Qev::Qaz;
    return Engine::RunApplication(argc, argv, [] { return StartGame(RootMain::LoadRuntimeGameProperties()); });
}
