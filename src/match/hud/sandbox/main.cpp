/*
 * Starts the engine's main loop and opens the coin flight sandbox in it.
 */
#include "engine/app/main_loop.h"
#include "match/hud/sandbox/coin_flight.h"

int main(int argc, char** argv) {
    return Engine::RunApplication(argc, argv, [] {
        Qev::Qaz::Sandbox::OpenCoinFlightSandbox();
        return Base::Disposable();
    });
}
