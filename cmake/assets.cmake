# The game reads its data from ../share/tillhouse beside its executable, in the build folder and when installed.
set(TILLHOUSE_ASSET_ROOT ${PROJECT_BINARY_DIR}/share/tillhouse)

# The baker works out for itself what is out of date, so it runs with every build.
add_custom_target(baked_assets
    COMMAND ${PROJECT_SOURCE_DIR}/tools/bake_assets ${PROJECT_SOURCE_DIR}/assets ${TILLHOUSE_ASSET_ROOT}
            ${PROJECT_BINARY_DIR}/bake
    COMMENT "Baking pictures and sounds")

# Everything that the running game reads. Other generators of data add themselves to this target.
add_custom_target(assets DEPENDS baked_assets)

install(DIRECTORY ${TILLHOUSE_ASSET_ROOT} DESTINATION share)
