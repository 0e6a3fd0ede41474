#include "backend/device/remembered_purchases.h"

#include <algorithm>
#include <fstream>

#include "backend/offline/set_aside_files.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"
#include "foundation/storage/save_file.h"
#include "rules/game_state.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace fs = std::filesystem;
using Qaz::Portable::PaymentData;
using SaveFileUtility::SaveFile;

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.DeviceProgress"};
};

void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

constexpr size_t DigestLength = 32;

/// Whether the line begins with the digest of the rest.
bool IsVouched(std::string_view line) {
    return line.size() > DigestLength && line[DigestLength] == ' ' &&
           Base::Md5Hex(line.substr(DigestLength + 1)) == line.substr(0, DigestLength);
}

/// Whether the file is empty or ends with a line end.
bool IsLineEnded(const fs::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file || file.tellg() <= 0) return true;
    file.seekg(-1, std::ios::end);
    char last = '\n';
    file.get(last);
    return last == '\n';
}

}  // namespace

std::vector<PaymentData> RememberedPurchases::Read(bool& isRewritten) {
    _bytes = 0;
    _damaged.clear();
    if (!Base::File::Exists(_path)) return {};
    std::string text;
    try {
        text = SaveFile::ReadAllText(_path, SaveFileUtility::TextEncoding::Utf8, MaxFileBytes);
    } catch (const Base::Exception& failure) {
        Warn("The purchases that the device remembers cannot be read: " + failure.message());
        // Nothing writes over them: whoever can mend them finds them beside the progress.
        try {
            const fs::path aside = SetAsideFiles::PutAside(_path, AsideKind);
            Warn("They are kept as " + aside.string());
            _notices.Tell({.kind = DeviceNotice::Kind::Unreadable, .count = 0, .file = aside.filename().string()});
        } catch (const Base::Exception& moving) {
            Warn("They cannot be kept aside: " + moving.message());
        }
        return {};
    }
    _bytes = text.size();
    std::vector<PaymentData> purchases;
    std::vector<std::string> damaged;
    size_t budget = MendedBytes;
    for (const std::string& written : Base::Split(text, "\n", Base::SplitOptions::RemoveEmptyEntries)) {
        // The game writes no space at the end of a line: one there, as a line end of two characters, came after.
        const std::string line = Base::TrimEnd(written);
        if (line.empty()) continue;
        isRewritten = isRewritten || line.size() != written.size();
        const bool isWhole = IsVouched(line);
        const std::optional<std::string> mended = isWhole ? std::optional<std::string>(line) : Mended(line, budget);
        if (mended) {
            try {
                purchases.push_back(_json->Decode<PaymentData>(std::string_view(*mended).substr(DigestLength + 1)));
                isRewritten = isRewritten || !isWhole;
                continue;
            } catch (const Base::Exception&) {
            }
        }
        damaged.push_back(line);
    }
    if (!damaged.empty()) {
        SetAside(damaged);
        isRewritten = true;
    }
    return purchases;
}

std::optional<std::string> RememberedPurchases::Mended(std::string_view line, size_t& budget) {
    if (line.size() <= DigestLength + 1) return std::nullopt;
    const std::string_view digest = line.substr(0, DigestLength), rest = line.substr(DigestLength + 1);
    // A byte of the digest, or the space after it: the rest is as written. A rest that changed has a digest that
    // differs from the one written in nearly every place.
    const std::string own = Base::Md5Hex(rest);
    size_t differing = line[DigestLength] != ' ' ? 1 : 0;
    for (size_t at = 0; at < DigestLength; ++at) differing += own[at] != digest[at] ? 1 : 0;
    if (differing == 1) return own + " " + std::string(rest);
    // Else a byte of the rest, if the digest stands as written.
    if (line[DigestLength] != ' ' || rest.size() > budget) return std::nullopt;
    budget -= rest.size();
    std::string tried(rest);
    for (char& byte : tried) {
        const char written = byte;
        for (int value = 0; value < 256; ++value) {
            byte = static_cast<char>(value);
            // No line holds a line end.
            if (byte == written || byte == '\n') continue;
            if (Base::Md5Hex(tried) == digest) return std::string(digest) + " " + tried;
        }
        byte = written;
    }
    return std::nullopt;
}

void RememberedPurchases::SetAside(const std::vector<std::string>& lines) {
    Warn(
        Base::Format("{0} of the purchases that the device remembers are damaged, and a delivery of them again is not "
                     "known",
                     lines.size()));
    try {
        const fs::path aside = SetAsideFiles::NextName(_path, AsideKind);
        SaveFile::WriteAllText(aside, Base::Join("\n", lines) + "\n");
        Warn("They are kept as " + aside.string());
        _notices.Tell({.kind = DeviceNotice::Kind::Unreadable,
                       .count = static_cast<int>(lines.size()),
                       .file = aside.filename().string()});
    } catch (const Base::Exception& failure) {
        // Told once they are: till then they stay where they are.
        Warn("They cannot be kept aside, and stay in the file: " + failure.message());
        _damaged = lines;
    }
}

std::string RememberedPurchases::LineOf(const PaymentData& purchase) const {
    const std::string json = _json->Encode(purchase);
    if (json.find('\n') != std::string::npos) throw Base::InvalidOperationException("A purchase spans lines");
    return Base::Md5Hex(json) + " " + json + "\n";
}

void RememberedPurchases::Remember(const std::string& transaction, Base::DateTime at) {
    std::string line = LineOf({.paymentDate = at, .transactionId = transaction});
    if (_bytes == 0 || !Base::File::Exists(_path)) {
        SaveFile::WriteAllText(_path, line);
        _bytes = line.size();
        return;
    }
    // A line cut at the end, as by an append that ended early, is ended first, so that this one is read on its own.
    if (!IsLineEnded(_path)) line.insert(line.begin(), '\n');
    if (_bytes + line.size() > MaxFileBytes) {
        bool isRewritten = false;
        std::vector<PaymentData> purchases = Read(isRewritten);
        purchases.erase(purchases.begin(), purchases.begin() + static_cast<std::ptrdiff_t>(purchases.size() / 2));
        purchases.push_back({.paymentDate = at, .transactionId = transaction});
        return Write(purchases);
    }
    SaveFile::AppendText(_path, line);
    _bytes += line.size();
}

void RememberedPurchases::ForgetTheOldest(std::vector<PaymentData>& purchases) {
    while (purchases.size() > MaxPurchases)
        purchases.erase(purchases.begin(), purchases.begin() + static_cast<std::ptrdiff_t>(purchases.size() / 2));
}

void RememberedPurchases::KeepOnly(const std::vector<PaymentData>& kept) { Write(kept); }

void RememberedPurchases::PruneAsides(const std::function<bool(const std::string& transaction)>& isKnown) const {
    SetAsideFiles({_path}, {AsideKind}, MaxFileBytes).Prune([&](const std::string& text) {
        for (const std::string& line : Base::Split(text, "\n", Base::SplitOptions::RemoveEmptyEntries)) {
            // As a line is read: one that vouches for itself without its digest.
            const std::string_view json =
                IsVouched(line) ? std::string_view(line).substr(DigestLength + 1) : std::string_view(line);
            try {
                if (!isKnown(_json->Decode<PaymentData>(json).transactionId)) return false;
            } catch (const Base::Exception&) {
            }
        }
        return true;
    });
}

void RememberedPurchases::Write(const std::vector<PaymentData>& purchases) {
    std::string damaged;
    for (const std::string& line : _damaged) damaged += line + "\n";
    std::vector<std::string> lines;
    size_t bytes = damaged.size();
    for (const PaymentData& purchase : purchases) bytes += lines.emplace_back(LineOf(purchase)).size();
    // Past what is read, the oldest half is forgotten, as no store delivers those again: the file is read again.
    size_t first = 0;
    while (bytes > MaxFileBytes && first < lines.size()) {
        const size_t half = first + std::max<size_t>((lines.size() - first) / 2, 1);
        for (; first < half; ++first) bytes -= lines[first].size();
    }
    std::string text = std::move(damaged);
    text.reserve(bytes);
    for (size_t line = first; line < lines.size(); ++line) text += lines[line];
    SaveFile::WriteAllText(_path, text);
    _bytes = text.size();
}

}  // namespace Qev::Jub::Meta::Protocol
