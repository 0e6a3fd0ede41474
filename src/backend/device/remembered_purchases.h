#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/device/device_notices.h"
#include "base/time.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Qaz::Portable {
struct PaymentData;
}

namespace Qev::Jub::Meta::Protocol {

/// The purchases whose delivery the backend took, remembered on the device beside the kept progress, in a file of
/// their own, so that a delivery of one again is known though the backend's state does not name it. One a line, each
/// with the digest of the rest before it: a line that is damaged costs that purchase only, and none is played as a
/// change. However many there are, the kept progress does not grow with them, and the newest is always remembered.
/// What cannot be read is kept aside beside the file, and told of, never written over.
class RememberedPurchases {
public:
    /// Beside the kept progress, whose name it takes.
    static constexpr const char* Extension = ".purchases";
    /// Far more than a player buys. Past it the oldest half is forgotten, as no store delivers those again.
    static constexpr size_t MaxFileBytes = 4 << 20;
    /// Far more than a player buys, and few enough that the game's state that holds them still reads as the state
    /// that a backend hands out: past it the oldest half is forgotten at the next start (`ForgetTheOldest`).
    static constexpr size_t MaxPurchases = 20'000;
    /// A file that cannot be read is kept beside it under this kind, and a new one begun; so are its damaged lines.
    static constexpr const char* AsideKind = "unusable";
    /// Of the damaged lines' bytes, at most this many are tried at a read for the one byte that changed, so that a
    /// file of many damaged lines starts as fast as one of few: each costs a digest for every value that a byte takes.
    /// A purchase takes about seventy.
    static constexpr size_t MendedBytes = 512;

    RememberedPurchases(std::shared_ptr<JSON::IJSON> json, KeptNotices& notices, std::filesystem::path progress)
        : _json(std::move(json)), _notices(notices), _path(progress.string() + Extension) {}

    const std::filesystem::path& path() const { return _path; }
    /// Those that the file holds, oldest first. A line whose digest shows that one byte of it changed is read as it
    /// was written; any other damaged line is kept aside, and told of, as is a file that cannot be read. `isRewritten`
    /// tells whether the file must be written again for what was read to stand.
    std::vector<Qaz::Portable::PaymentData> Read(bool& isRewritten);
    /// Adds the purchase at the end of the file before it returns. Throws where it cannot be written.
    void Remember(const std::string& transaction, Base::DateTime at);
    /// Keeps only those of `kept`, as where the backend's state names the others: past the bound, the newest of them.
    /// Throws where it cannot be written.
    void KeepOnly(const std::vector<Qaz::Portable::PaymentData>& kept);
    /// Forgets the oldest half of `purchases`, oldest first, as often as they are more than `MaxPurchases`.
    static void ForgetTheOldest(std::vector<Qaz::Portable::PaymentData>& purchases);
    /// Removes the older copies kept aside, as the kept progress's are: one may go once none of its lines holds a
    /// purchase of which `isKnown` does not know.
    void PruneAsides(const std::function<bool(const std::string& transaction)>& isKnown) const;

private:
    std::string LineOf(const Qaz::Portable::PaymentData& purchase) const;
    /// The line as it was written, where its digest names it with one byte changed back: in the digest, in the space
    /// after it, or, while `budget` lasts, in the rest, whose bytes it takes from `budget`.
    static std::optional<std::string> Mended(std::string_view line, size_t& budget);
    /// Keeps the damaged lines in a file beside this one, and tells of them.
    void SetAside(const std::vector<std::string>& lines);
    void Write(const std::vector<Qaz::Portable::PaymentData>& purchases);

    std::shared_ptr<JSON::IJSON> _json;
    KeptNotices& _notices;
    std::filesystem::path _path;
    /// The size of the file as read or written last.
    size_t _bytes = 0;
    /// The damaged lines that the file held when read, where they could not be kept aside: they are written again.
    std::vector<std::string> _damaged;
};

}  // namespace Qev::Jub::Meta::Protocol
