# CMake's own precompiled headers put an absolute path on every command line, which would give each checkout a
# cache of its own. Here the header is compiled like a source file, and its "object" is the precompiled form.
#
# Clang refuses a precompiled header once a header that went into it has another size or time. A package update gives
# a system header both, yet the time it gives is the package's, older than the precompiled header, so the build would
# see nothing to do and every file would fail to compile. So each build compares the size and time of each header that
# went in with what they were, and a difference makes the precompiled header, and what uses it, build again.
function(tillhouse_precompiled_header name header)
    add_library(${name} OBJECT ${header})
    set_source_files_properties(${header} PROPERTIES LANGUAGE CXX)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "")
    target_compile_options(${name} PRIVATE -xc++-header -fpch-instantiate-templates)
    set(output ${PROJECT_BINARY_DIR}/CMakeFiles/${name}.dir/${header}.o)
    set_target_properties(${name} PROPERTIES PRECOMPILED ${output})
    # ccache hashes the headers that went into the file, and this constant in place of the file itself.
    file(CONFIGURE OUTPUT ${output}.sum CONTENT ${name})

    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE source)
    add_custom_target(${name}_inputs
        COMMAND ${CMAKE_COMMAND} -DHEADER=${source} -DCOMMANDS=${PROJECT_BINARY_DIR}/compile_commands.json
            -DINPUTS=${output}.inputs -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/precompiled_inputs.cmake
        BYPRODUCTS ${output}.inputs
        COMMENT "Checking the headers of ${header}"
        VERBATIM)
    add_dependencies(${name} ${name}_inputs)
    set_source_files_properties(${header} PROPERTIES OBJECT_DEPENDS ${output}.inputs)
endfunction()

function(tillhouse_use_precompiled target name)
    get_target_property(output ${name} PRECOMPILED)
    get_target_property(sources ${target} SOURCES)
    target_compile_options(${target} PRIVATE "SHELL:-include-pch ${output}")
    set_source_files_properties(${sources} PROPERTIES OBJECT_DEPENDS ${output})
endfunction()
