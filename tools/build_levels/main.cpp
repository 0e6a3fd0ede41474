// Writes the level data file from the markers of the board scenes:  build_levels assets/data/levels.json

#include <iostream>

#include "base/file.h"
#include "base/frame_loop.h"
#include "engine/app/runtime.h"
#include "match/play/level/level_file.h"
#include "match/presentation/registration.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Usage: build_levels OUTPUT\n";
        return 2;
    }
    try {
        const Base::FrameLoop loop;
        const Engine::Runtime runtime;
        Qev::Qaz::Game::Views::RegisterMatchPresentationTypes();
        Base::File::WriteAllText(argv[1], Qev::Qaz::Gameplay::BuildLevelFile());
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
