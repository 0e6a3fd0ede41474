/*
 * Works out which bundles a request needs by following indices: a set leads to assets, an asset to
 * its bundle, and a bundle to its dependencies. Lookups by name take the first match. It also
 * turns a bundle state into text, which the state exceptions put in their message.
 */
#include "delivery/bundles/resource_map.h"

#include "base/reflection/value.h"
#include "delivery/bundles/registration.h"

namespace Qev::AssetManager {
namespace {

template <class Record>
auto NameIs(const std::string& name) {
    // The predicate refers to the caller's string, so it must be used up before that string goes
    // away.
    return [&name](const Record& record) { return record.name == name; };
}

}  // namespace

const std::vector<int>& ResourceMap::GetAllAssetIndicesInSet(const std::string& set) const {
    // The result is returned by reference, so the empty list for an unknown set has to outlive the
    // call.
    static const std::vector<int> none;
    const int index = FirstIndexOfOrNegative(sets, NameIs<SetData>(set));
    return index < 0 ? none : Base::At(sets, index).assets;
}

std::vector<std::string> ResourceMap::GetAllAssetsInSet(const std::string& set) const {
    std::vector<std::string> names;
    for (const int asset : GetAllAssetIndicesInSet(set)) names.push_back(Base::At(assets, asset).name);
    return names;
}

std::vector<int> ResourceMap::BundlesOfAsset(int asset) const {
    // An asset in bundle 3, whose dependencies are 1 and 4, gives 3, 1, 4.
    std::vector<int> needed{Base::At(assets, asset).bundle};
    for (const int dependency : Base::At(bundles, needed.front()).dependencies) {
        // The result is dropped on purpose: the call checks the index, so a bad dependency fails
        // here and not in whoever uses the list.
        Base::At(bundles, dependency);
        needed.push_back(dependency);
    }
    return needed;
}

Base::Set<int> ResourceMap::GetAllBundlesIndicesForRequest(const std::vector<int>& setIndices,
                                                           const std::vector<int>& assetIndices) const {
    Base::Set<int> needed;
    for (const int set : setIndices) {
        for (const int asset : GetAllAssetIndicesInSet(set)) needed.UnionWith(BundlesOfAsset(asset));
    }
    for (const int asset : assetIndices) needed.UnionWith(BundlesOfAsset(asset));
    return needed;
}

Base::Set<int> ResourceMap::GetAllBundlesIndicesForRequest(const std::vector<std::string>& setNames,
                                                           const std::vector<std::string>& assetNames) const {
    Base::Set<int> needed;
    for (const std::string& name : setNames) {
        for (const int asset : GetAllAssetIndicesInSet(name)) needed.UnionWith(BundlesOfAsset(asset));
    }
    // An unknown set name above adds nothing, while an unknown asset name throws here and the
    // whole request fails.
    for (const std::string& name : assetNames)
        needed.UnionWith(BundlesOfAsset(FirstIndexOf(assets, NameIs<AssetData>(name))));
    return needed;
}

std::string ToString(BundleState state) {
    RegisterBundleTypes();
    return Base::Value(state).ToString();
}

// The message is built from the parameters, because the base is constructed before the two fields
// are set.
BundleStateException::BundleStateException(BundleState actual, BundleState expected, Location where)
    : Exception(Base::Format("Bundle state was {0}, expected {1}", AssetManager::ToString(actual),
                             AssetManager::ToString(expected)),
                nullptr, where),
      bundleState(actual),
      expectedBundleState(expected) {}

}  // namespace Qev::AssetManager
