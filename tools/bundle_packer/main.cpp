#include <iostream>

#include "delivery/packing/bundle_packer.h"

// Packs the game's texts into the bundles of a content server, and prints the name of their map.
int main(int argc, char** argv) {
    using namespace Qev::AssetManager;
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "Usage: bundle_packer FOLDER\n";
        return 2;
    }
    try {
        const PackedFiles packed = PackBundles("localization_map", PlanLocalization("LocaleMap"));
        packed.WriteTo(argv[1]);
        std::cout << packed.mapFileName << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "bundle_packer: " << error.what() << '\n';
        return 1;
    }
}
