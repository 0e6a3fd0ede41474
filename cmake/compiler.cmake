# GCC 12 destroys aggregate temporaries in a co_await expression twice.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
    message(FATAL_ERROR "Tillhouse needs Clang 16 or newer, not ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_SCAN_FOR_MODULES OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
file(CREATE_LINK ${PROJECT_BINARY_DIR}/compile_commands.json ${PROJECT_SOURCE_DIR}/compile_commands.json SYMBOLIC)

# Thin archives: an edited source file is not copied again with all its neighbours.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")

add_compile_options(
    -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers
    # Fused multiply-add rounds differently, and a match must give the same bits on every processor.
    -ffp-contract=off
    -fsigned-char
    -fdebug-compilation-dir=.
    $<$<BOOL:${TILLHOUSE_WERROR}>:-Werror>)
include_directories(src)

if(TILLHOUSE_DIAGNOSTICS)
    add_compile_definitions(TILLHOUSE_DIAGNOSTICS _GLIBCXX_ASSERTIONS)
endif()
if(TILLHOUSE_SANITIZERS)
    add_compile_options(-fsanitize=${TILLHOUSE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${TILLHOUSE_SANITIZERS})
endif()
# A sanitized program is several times the size of a plain one, and each test program would hold a copy of every
# library it uses: shared libraries keep one copy on the disk. All code is then position-independent, so that a
# precompiled header suits every target.
if(TILLHOUSE_SHARED)
    add_compile_options(-fPIC)
endif()
if(TILLHOUSE_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(--ld-path=${MOLD})
endif()

# Paths are made relative to the checkout, so that all checkouts share one cache.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_PCH_EXTSUM=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/precompiled.cmake)

tillhouse_precompiled_header(pch cmake/precompiled.h)
if(TILLHOUSE_TESTS)
    tillhouse_precompiled_header(test_pch cmake/test_precompiled.h)
endif()
