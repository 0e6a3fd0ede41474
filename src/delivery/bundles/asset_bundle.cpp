#include "delivery/bundles/asset_bundle.h"

#include "base/file.h"
#include "delivery/bundles/registration.h"
#include "engine/assets/resources.h"

namespace Qev::AssetManager {
namespace {

constexpr std::string_view Magic = "THBUNDLE";
constexpr uint32_t Version = 1;

void AppendNumber(std::string& bytes, size_t number) {
    if (number > UINT32_MAX) throw Base::OverflowException("A part of a bundle is too large");
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(number >> shift);
}

void AppendText(std::string& bytes, std::string_view text) {
    AppendNumber(bytes, text.size());
    bytes += text;
}

/// Reads forward, and throws rather than pass the end.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : _rest(bytes) {}

    bool atEnd() const { return _rest.empty(); }

    std::string_view Take(size_t length) {
        if (length > _rest.size()) throw Base::InvalidDataException("The bundle is cut short");
        const std::string_view taken = _rest.substr(0, length);
        _rest.remove_prefix(length);
        return taken;
    }

    uint32_t Number() {
        uint32_t number = 0;
        int shift = 0;
        for (const char byte : Take(4))
            number |= uint32_t{static_cast<uint8_t>(byte)} << std::exchange(shift, shift + 8);
        return number;
    }

    std::string Text() { return std::string(Take(Number())); }

private:
    std::string_view _rest;
};

BundleEntry ReadEntry(Cursor& cursor) {
    BundleEntry entry{cursor.Text(), {}};
    for (uint32_t left = cursor.Number(); left > 0; --left) entry.assets.push_back({cursor.Text(), cursor.Text()});
    return entry;
}

AssetPtr Decode(const PackedAsset& packed, const std::string& path) {
    const Base::Type& type = Base::Deref(Base::Type::Find(packed.type, Base::TypeOf<Engine::Asset>()));
    AssetPtr asset = Engine::ParseAsset(packed.payload, type, path);
    Base::Deref(asset).SetName(std::filesystem::path(path).stem());
    return asset;
}

void AppendOfType(std::vector<AssetPtr>& found, const std::vector<AssetPtr>& assets, const Base::Type& type) {
    for (const AssetPtr& asset : assets) {
        if (type.IsAssignableFrom(asset->GetType())) found.push_back(asset);
    }
}

}  // namespace

std::string WriteBundle(const std::vector<BundleEntry>& entries) {
    std::string bytes(Magic);
    AppendNumber(bytes, Version);
    AppendNumber(bytes, entries.size());
    for (const BundleEntry& entry : entries) {
        AppendText(bytes, entry.path);
        AppendNumber(bytes, entry.assets.size());
        for (const PackedAsset& asset : entry.assets) {
            AppendText(bytes, asset.type);
            AppendText(bytes, asset.payload);
        }
    }
    return bytes;
}

std::optional<std::vector<BundleEntry>> ReadBundle(std::string_view bytes) {
    try {
        Cursor cursor(bytes);
        if (cursor.Take(Magic.size()) != Magic || cursor.Number() != Version) return std::nullopt;
        std::vector<BundleEntry> entries;
        for (uint32_t left = cursor.Number(); left > 0; --left) entries.push_back(ReadEntry(cursor));
        return cursor.atEnd() ? std::optional(std::move(entries)) : std::nullopt;
    } catch (const Base::InvalidDataException&) {
        return std::nullopt;
    }
}

std::shared_ptr<AssetBundle> AssetBundle::FromBytes(std::string_view bytes) {
    RegisterBundleTypes();
    const auto entries = ReadBundle(bytes);
    if (!entries) return nullptr;
    auto bundle = std::make_shared<AssetBundle>();
    try {
        for (const BundleEntry& entry : *entries) {
            std::vector<AssetPtr>& assets = bundle->_assets.Add(entry.path, {});
            for (const PackedAsset& packed : entry.assets) assets.push_back(Decode(packed, entry.path));
        }
    } catch (const Base::Exception&) {
        return nullptr;
    }
    return bundle;
}

Async::Task<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromFileAsync(std::filesystem::path file) {
    co_await Async::NextFrame();
    try {
        co_return FromBytes(Base::File::ReadAllText(file));
    } catch (const Base::IOException&) {
        co_return nullptr;
    }
}

AssetPtr AssetBundle::LoadAsset(const std::string& path, const Base::Type& type) const {
    const auto assets = LoadAssetWithSubAssets(path, type);
    return assets && !assets->empty() ? assets->front() : nullptr;
}

std::optional<std::vector<AssetPtr>> AssetBundle::LoadAssetWithSubAssets(const std::string& path,
                                                                         const Base::Type& type) const {
    const std::vector<AssetPtr>* assets = _assets.Find(path);
    if (!assets) return std::nullopt;
    std::vector<AssetPtr> found;
    AppendOfType(found, *assets, type);
    return found;
}

std::vector<AssetPtr> AssetBundle::LoadAllAssets(const Base::Type& type) const {
    std::vector<AssetPtr> found;
    for (const auto& [path, assets] : _assets) AppendOfType(found, assets, type);
    return found;
}

}  // namespace Qev::AssetManager
