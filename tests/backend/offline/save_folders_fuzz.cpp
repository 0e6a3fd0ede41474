#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "support/offline/save_folders.h"

// Each input is the choices of one run over a random folder of saves; a broken promise stops the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Testing::Choices choices(std::span(data, size));
    const std::vector<std::string> problems = Testing::PlaySaveFolders(choices, 8);
    if (!problems.empty()) {
        std::fprintf(stderr, "%s\n", Base::Join("\n", problems).c_str());
        std::abort();
    }
    return 0;
}
