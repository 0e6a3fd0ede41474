#include "services/analytics/analytics_sender.h"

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
    std::string line = _jsonCodec->Encode(record, nullptr);
    std::erase_if(line, [](char character) { return character == '\n' || character == '\t'; });
    return line;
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
