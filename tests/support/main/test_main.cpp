#include <gmock/gmock.h>

#include <cstdlib>

/// The software renderer keeps the surfaces of its last frame until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }

/// The leak checker misjudges the thread-local blocks of drivers that are loaded late, and can crash on them.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

int main(int argc, char** argv) {
    // Tests never open a window or a sound device, and read dates the same way everywhere.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("TZ", "UTC", 1);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
