#include "services/analytics/analytics_sender.h"

#include <charconv>

#include "base/rx/observable.h"
#include "engine/net/web_request.h"
#include "foundation/json/json.h"

namespace Qev::Analytics {
namespace {

/// The collector was not reached, or not heard out. An answer that arrived but could not be read is no such error:
/// posting the record again would only fetch it again.
bool IsConnectionError(const Engine::WebRequest& request) {
    if (!request.isNetworkError()) return false;
    const Engine::WebRequestFault fault = request.fault();
    return fault != Engine::WebRequestFault::TooLarge && fault != Engine::WebRequestFault::Receiver;
}

/// The length of what the escape at the start of `escape` writes, if it writes a line feed or a tab.
std::size_t LineFeedOrTabEscapeLength(std::string_view escape) {
    if (escape.starts_with("\\n") || escape.starts_with("\\t")) return 2;
    if (!escape.starts_with("\\u") || escape.size() < 6) return 0;
    unsigned unit = 0;
    const char* digits = escape.data() + 2;
    const auto [end, error] = std::from_chars(digits, digits + 4, unit, 16);
    return error == std::errc() && end == digits + 4 && (unit == '\n' || unit == '\t') ? 6 : 0;
}

/// The collector reads a record from one line, so line feeds and tabs go wherever they stand, inside texts too, as
/// they are or escaped. Carriage returns stay.
std::string WithoutLineFeedsAndTabs(std::string_view json) {
    std::string line;
    line.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (json[i] == '\n' || json[i] == '\t') continue;
        if (json[i] != '\\') {
            line += json[i];
        } else if (const std::size_t length = LineFeedOrTabEscapeLength(json.substr(i))) {
            i += length - 1;
        } else {
            // Any other escape is kept whole, so that an escaped backslash is not taken for the start of one.
            line += json.substr(i, 2);
            ++i;
        }
    }
    return line;
}

}  // namespace

AnalyticsJsonSender::AnalyticsJsonSender(std::shared_ptr<JSON::IJSON> jsonCodec) : _jsonCodec(std::move(jsonCodec)) {
    Rx::EveryUpdate().Subscribe([this] { ProcessQueue(); }).AddTo(*this);
    OnDispose([this] { _queue.clear(); });
}

// A queued record is encoded now, so that one which cannot be encoded fails its caller and does not jam the queue.
void AnalyticsJsonSender::SendEventInfo(const Record& record) {
    if (_useQueue) {
        _queue.push_back({Encode(record), nullptr});
    } else {
        SendPost(record);
    }
}

std::string AnalyticsJsonSender::Encode(const Record& record) const {
    return WithoutLineFeedsAndTabs(_jsonCodec->Encode(record, nullptr));
}

std::shared_ptr<Engine::WebRequest> AnalyticsJsonSender::Post(std::string body) const {
    if (_targetUrl.empty()) return nullptr;
    return Engine::WebRequest::Send({.url = _targetUrl,
                                     .method = "POST",
                                     .headers = {{"Content-Type", "application/json"}},
                                     .body = std::move(body)});
}

void AnalyticsJsonSender::ProcessQueue() {
    if (!_isEnabled || !_useQueue || _queue.empty()) return;
    QueueEntry& head = _queue.front();
    if (!head.latestAttempt || IsConnectionError(*head.latestAttempt)) head.latestAttempt = Post(head.body);
    const bool isSettled = !head.latestAttempt || head.latestAttempt->isDone();
    if (isSettled) _queue.pop_front();
}

}  // namespace Qev::Analytics
