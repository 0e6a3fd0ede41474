#include "backend/device/remembered_purchases.h"

#include <algorithm>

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

using Qaz::Portable::PaymentData;
using SaveFileUtility::SaveFile;

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Jub.Meta.Protocol.DeviceProgress"};
};

void Warn(const std::string& message) {
    Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(), message);
}

constexpr size_t DigestLength = 32;

}  // namespace

std::vector<PaymentData> RememberedPurchases::Read() {
    _bytes = 0;
    if (!Base::File::Exists(_path)) return {};
    std::string text;
    try {
        text = SaveFile::ReadAllText(_path, SaveFileUtility::TextEncoding::Utf8, MaxFileBytes);
    } catch (const Base::Exception& failure) {
        Warn("The purchases that the device remembers cannot be read: " + failure.message());
        // Nothing writes over them: whoever can mend them finds them beside the progress.
        try {
            Warn("They are kept as " + SetAsideFiles::PutAside(_path, AsideKind).string());
        } catch (const Base::Exception& moving) {
            Warn("They cannot be kept aside: " + moving.message());
        }
        return {};
    }
    _bytes = text.size();
    std::vector<PaymentData> purchases;
    int damaged = 0;
    for (const std::string& line : Base::Split(text, "\n", Base::SplitOptions::RemoveEmptyEntries)) {
        try {
            if (line.size() <= DigestLength + 1 || line[DigestLength] != ' ')
                throw Base::InvalidDataException("The line holds no digest");
            const std::string_view rest = std::string_view(line).substr(DigestLength + 1);
            if (Base::Md5Hex(rest) != line.substr(0, DigestLength))
                throw Base::InvalidDataException("The line's digest does not name it");
            purchases.push_back(_json->Decode<PaymentData>(rest));
        } catch (const Base::Exception&) {
            ++damaged;
        }
    }
    if (damaged > 0) Warn(Base::Format("{0} of the purchases that the device remembers are damaged", damaged));
    return purchases;
}

std::string RememberedPurchases::LineOf(const PaymentData& purchase) const {
    const std::string json = _json->Encode(purchase);
    if (json.find('\n') != std::string::npos) throw Base::InvalidOperationException("A purchase spans lines");
    return Base::Md5Hex(json) + " " + json + "\n";
}

void RememberedPurchases::Remember(const std::string& transaction, Base::DateTime at) {
    const std::string line = LineOf({.paymentDate = at, .transactionId = transaction});
    if (_bytes == 0 || !Base::File::Exists(_path)) {
        SaveFile::WriteAllText(_path, line);
        _bytes = line.size();
        return;
    }
    if (_bytes + line.size() > MaxFileBytes) {
        std::vector<PaymentData> purchases = Read();
        purchases.erase(purchases.begin(), purchases.begin() + static_cast<std::ptrdiff_t>(purchases.size() / 2));
        purchases.push_back({.paymentDate = at, .transactionId = transaction});
        return Write(purchases);
    }
    SaveFile::AppendText(_path, line);
    _bytes += line.size();
}

void RememberedPurchases::KeepOnly(const std::vector<PaymentData>& kept) { Write(kept); }

void RememberedPurchases::Write(const std::vector<PaymentData>& purchases) {
    std::vector<std::string> lines;
    size_t bytes = 0;
    for (const PaymentData& purchase : purchases) bytes += lines.emplace_back(LineOf(purchase)).size();
    // Past what is read, the oldest half is forgotten, as no store delivers those again: the file is read again.
    size_t first = 0;
    while (bytes > MaxFileBytes) {
        const size_t half = first + std::max<size_t>((lines.size() - first) / 2, 1);
        for (; first < half; ++first) bytes -= lines[first].size();
    }
    std::string text;
    text.reserve(bytes);
    for (size_t line = first; line < lines.size(); ++line) text += lines[line];
    SaveFile::WriteAllText(_path, text);
    _bytes = text.size();
}

}  // namespace Qev::Jub::Meta::Protocol
