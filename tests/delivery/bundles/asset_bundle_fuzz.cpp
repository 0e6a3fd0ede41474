#include "base/encoding.h"
#include "delivery/bundles/asset_bundle.h"

// Any bytes give a bundle or none, and what can be read is written back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Qev::AssetManager;
    const std::string_view bytes = Base::AsText({data, size});
    const auto entries = ReadBundle(bytes);
    if (entries && WriteBundle(*entries) != bytes) __builtin_trap();
    if (const auto bundle = AssetBundle::FromBytes(bytes)) bundle->LoadAllAssets(Base::TypeOf<Engine::Asset>());
    return 0;
}
