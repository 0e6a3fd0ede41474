#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
class RememberedPurchases {
public:
    /// Beside the kept progress, whose name it takes.
    static constexpr const char* Extension = ".purchases";
    /// Far more than a player buys. Past it the oldest half is forgotten, as no store delivers those again.
    static constexpr size_t MaxFileBytes = 4 << 20;
    /// A file that cannot be read is kept beside it under this kind, and a new one begun.
    static constexpr const char* AsideKind = "unusable";

    RememberedPurchases(std::shared_ptr<JSON::IJSON> json, std::filesystem::path progress)
        : _json(std::move(json)), _path(progress.string() + Extension) {}

    const std::filesystem::path& path() const { return _path; }
    /// Those that the file holds, oldest first. A file that cannot be read is kept aside.
    std::vector<Qaz::Portable::PaymentData> Read();
    /// Adds the purchase at the end of the file before it returns. Throws where it cannot be written.
    void Remember(const std::string& transaction, Base::DateTime at);
    /// Keeps only those of `kept`, as where the backend's state names the others: past the bound, the newest of them.
    void KeepOnly(const std::vector<Qaz::Portable::PaymentData>& kept);

private:
    std::string LineOf(const Qaz::Portable::PaymentData& purchase) const;
    void Write(const std::vector<Qaz::Portable::PaymentData>& purchases);

    std::shared_ptr<JSON::IJSON> _json;
    std::filesystem::path _path;
    /// The size of the file as read or written last.
    size_t _bytes = 0;
};

}  // namespace Qev::Jub::Meta::Protocol
