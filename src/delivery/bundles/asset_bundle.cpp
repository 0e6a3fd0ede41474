/*
 * Writes bundles to a flat byte format and reads them back, either as packed entries or as decoded
 * assets. The layout is the magic text, a version, and a count of entries, where an entry is a
 * path, a count of assets, and a type and payload for each asset. Both readers go through
 * ForEachEntry, which checks the layout and hands over one entry at a time; ReadBundle keeps the
 * entries as they are, while AssetBundle::Read decodes them into a map by path. The Load methods
 * then select from that map by type and parse nothing more.
 */
#include "delivery/bundles/asset_bundle.h"

#include "base/file.h"
#include "base/format.h"
#include "delivery/bundles/registration.h"
#include "engine/assets/resources.h"

namespace Qev::AssetManager {
namespace {

constexpr std::string_view Magic = "THBUNDLE";
constexpr uint32_t Version = 1;

// Writes four bytes, lowest first: 258 becomes 2, 1, 0, 0. Cursor::Number relies on this order.
void AppendNumber(std::string& bytes, size_t number) {
    if (number > UINT32_MAX) throw Base::OverflowException("A part of a bundle is too large");
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(number >> shift);
}

void AppendText(std::string& bytes, std::string_view text) {
    AppendNumber(bytes, text.size());
    bytes += text;
}

/// The fewest bytes that an entry (its path length and asset count) and an asset (its two lengths) take.
constexpr size_t MinEntryBytes = 8;
constexpr size_t MinAssetBytes = 8;

/// Reads forward, and throws rather than pass the end.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : _rest(bytes) {}

    bool atEnd() const { return _rest.empty(); }

    // The result is a view into the caller's bytes and must not outlive them. The length is
    // checked before anything is consumed.
    std::string_view Take(size_t length) {
        if (length > _rest.size()) throw Base::InvalidDataException("The bundle is cut short");
        const std::string_view taken = _rest.substr(0, length);
        _rest.remove_prefix(length);
        return taken;
    }

    uint32_t Number() {
        uint32_t number = 0;
        int shift = 0;
        // The exchange yields shifts of 0, 8, 16 and 24. Going through uint8_t keeps a byte of 128
        // or more from being sign-extended over the higher bits.
        for (const char byte : Take(4))
            number |= uint32_t{static_cast<uint8_t>(byte)} << std::exchange(shift, shift + 8);
        return number;
    }

    /// A number of parts that take at least `partBytes` each, and must fit in what is left.
    uint32_t Count(size_t partBytes) {
        const uint32_t count = Number();
        // Dividing avoids the overflow that multiplying the count could cause. With 20 bytes left
        // and parts of 8, a count of 2 passes and 3 throws, so a damaged count fails before the
        // loop over it starts.
        if (count > _rest.size() / partBytes)
            throw Base::InvalidDataException(
                Base::Format("The bundle counts {0} parts in {1} bytes", count, _rest.size()));
        return count;
    }

    std::string Text() { return std::string(Take(Number())); }

private:
    std::string_view _rest;
};

BundleEntry ReadEntry(Cursor& cursor) {
    BundleEntry entry{cursor.Text(), {}};
    // Braced initializers are evaluated left to right, so the type is read before the payload,
    // just as WriteBundle stores them.
    for (uint32_t left = cursor.Count(MinAssetBytes); left > 0; --left)
        entry.assets.push_back({cursor.Text(), cursor.Text()});
    return entry;
}

/// Hands each entry to `visit` as it is read, so that a bundle is never held twice. Throws `InvalidDataException` for
/// bytes that are cut, foreign or of another version.
template <class Visit>
void ForEachEntry(std::string_view bytes, Visit visit) {
    if (!bytes.starts_with(Magic)) throw Base::InvalidDataException("The file is not a bundle");
    Cursor cursor(bytes.substr(Magic.size()));
    // The version is checked before anything after it is read, because another version may lay out
    // the rest differently.
    if (const uint32_t version = cursor.Number(); version != Version)
        throw Base::InvalidDataException(Base::Format("The bundle is of version {0}, not {1}", version, Version));
    // Entries reach the visitor before the later bytes have been checked, so a caller must discard
    // its partial result if this throws. Both callers do, as they build it in a local.
    for (uint32_t left = cursor.Count(MinEntryBytes); left > 0; --left) visit(ReadEntry(cursor));
    if (!cursor.atEnd()) throw Base::InvalidDataException("Bytes follow the last entry of the bundle");
}

AssetPtr Decode(const PackedAsset& packed, const std::string& path) {
    const Base::Type* type = Base::Type::Find(packed.type, Base::TypeOf<Engine::Asset>());
    if (!type)
        throw Base::InvalidDataException(Base::Format("{0}: there is no kind of asset '{1}'", path, packed.type));
    AssetPtr asset = Engine::ParseAsset(packed.payload, *type, path);
    // The name comes from the path without folder and extension: "ui/star.png" gives "star".
    // Sub-assets share the path and so get the same name.
    Base::Deref(asset).SetName(std::filesystem::path(path).stem());
    return asset;
}

void AppendOfType(std::vector<AssetPtr>& found, const std::vector<AssetPtr>& assets, const Base::Type& type) {
    for (const AssetPtr& asset : assets) {
        if (type.IsAssignableFrom(asset->GetType())) found.push_back(asset);
    }
}

}  // namespace

// The order of the fields must match ForEachEntry and ReadEntry. An empty list still gives 16
// bytes: 8 of magic, 4 of version and 4 of count.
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

// Types are not looked up here, so an entry of an unknown kind is returned like the others. Errors
// other than InvalidDataException pass through.
std::optional<std::vector<BundleEntry>> ReadBundle(std::string_view bytes) {
    try {
        std::vector<BundleEntry> entries;
        ForEachEntry(bytes, [&](BundleEntry entry) { entries.push_back(std::move(entry)); });
        return entries;
    } catch (const Base::InvalidDataException&) {
        return std::nullopt;
    }
}

std::shared_ptr<AssetBundle> AssetBundle::Read(std::string_view bytes) {
    RegisterBundleTypes();
    auto bundle = std::make_shared<AssetBundle>();
    ForEachEntry(bytes, [&](const BundleEntry& entry) {
        // A path without assets is the same as none, so it costs nothing however many there are.
        if (entry.assets.empty()) return;
        std::vector<AssetPtr>& assets = bundle->_assets.Add(entry.path, {});
        for (const PackedAsset& packed : entry.assets) assets.push_back(Decode(packed, entry.path));
    });
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::FromBytes(std::string_view bytes) {
    // Decoding can fail in more ways than the layout can, so this catches more than ReadBundle
    // does.
    try {
        return Read(bytes);
    } catch (const Base::Exception&) {
        return nullptr;
    }
}

// The path is taken by value because the coroutine still needs it after the caller's statement has
// ended. Reading and decoding then happen together within one frame.
Async::Task<std::shared_ptr<AssetBundle>> AssetBundle::LoadFromFileAsync(std::filesystem::path file) {
    co_await Async::NextFrame();
    co_return Read(Base::File::ReadAllText(file));
}

AssetPtr AssetBundle::LoadAsset(const std::string& path, const Base::Type& type) const {
    const auto assets = LoadAssetWithSubAssets(path, type);
    return assets && !assets->empty() ? assets->front() : nullptr;
}

std::optional<std::vector<AssetPtr>> AssetBundle::LoadAssetWithSubAssets(const std::string& path,
                                                                         const Base::Type& type) const {
    const std::vector<AssetPtr>* assets = _assets.Find(path);
    // An unknown path gives nothing, while a known path without an asset of the type gives an
    // empty list. Read drops paths without assets, so these count as unknown.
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
