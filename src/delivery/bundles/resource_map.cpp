#include "delivery/bundles/resource_map.h"

#include "base/reflection/value.h"
#include "delivery/bundles/registration.h"

namespace Qev::AssetManager {
namespace {

template <class Record>
int IndexOfName(const std::vector<Record>& records, const std::string& name) {
    return Base::FindIndex(records, [&](const Record& record) { return record.name == name; });
}

}  // namespace

std::vector<int> ResourceMap::GetAllAssetIndicesInSet(const std::string& set) const {
    const int index = IndexOfName(sets, set);
    return index < 0 ? std::vector<int>() : Base::At(sets, index).assets;
}

std::vector<std::string> ResourceMap::GetAllAssetsInSet(const std::string& set) const {
    std::vector<std::string> names;
    for (const int asset : GetAllAssetIndicesInSet(set)) names.push_back(Base::At(assets, asset).name);
    return names;
}

std::vector<int> ResourceMap::BundlesOfAsset(int asset) const {
    std::vector<int> needed{Base::At(assets, asset).bundle};
    for (const int dependency : Base::At(bundles, needed.front()).dependencies) {
        Base::At(bundles, dependency);
        needed.push_back(dependency);
    }
    return needed;
}

Base::Set<int> ResourceMap::GetAllBundlesIndicesForRequest(const std::vector<int>& setIndices,
                                                           const std::vector<int>& assetIndices) const {
    Base::Set<int> needed;
    for (const int set : setIndices) {
        for (const int asset : Base::At(sets, set).assets) needed.UnionWith(BundlesOfAsset(asset));
    }
    for (const int asset : assetIndices) needed.UnionWith(BundlesOfAsset(asset));
    return needed;
}

Base::Set<int> ResourceMap::GetAllBundlesIndicesForRequest(const std::vector<std::string>& setNames,
                                                           const std::vector<std::string>& assetNames) const {
    std::vector<int> setIndices;
    for (const std::string& name : setNames) {
        if (const int index = IndexOfName(sets, name); index >= 0) setIndices.push_back(index);
    }
    std::vector<int> assetIndices;
    for (const std::string& name : assetNames) {
        assetIndices.push_back(IndexOfName(assets, name));
        if (assetIndices.back() < 0) throw Base::Exception("Item not found");
    }
    return GetAllBundlesIndicesForRequest(setIndices, assetIndices);
}

std::string ToString(BundleState state) {
    RegisterBundleTypes();
    return Base::Value(state).ToString();
}

BundleStateException::BundleStateException(BundleState actual, BundleState expected, Location where)
    : Exception(Base::Format("Bundle state was {0}, expected {1}", AssetManager::ToString(actual),
                             AssetManager::ToString(expected)),
                nullptr, where),
      bundleState(actual),
      expectedBundleState(expected) {}

}  // namespace Qev::AssetManager
