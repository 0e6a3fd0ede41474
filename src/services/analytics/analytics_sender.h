#pragma once

#include <deque>
#include <memory>
#include <string>

#include "base/collections.h"
#include "base/reflection/value.h"
#include "foundation/di/with_composite_disposable.h"

namespace Engine {
class WebRequest;
}

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Analytics {

/// One event's keys and values, in the order in which they are sent.
using Record = Base::Map<std::string, Base::Value>;

/// Takes records to the collector.
class IAnalyticsSender {
public:
    virtual ~IAnalyticsSender() = default;
    /// While it is empty, records are dropped.
    virtual void SetTargetUrl(std::string targetUrl) = 0;
    /// Gates only the processing of the queue.
    virtual void SetEnabled(bool isEnabled) = 0;
    virtual void SetUseQueue(bool useQueue) = 0;
    virtual void SendEventInfo(const Record& record) = 0;
};

/// Posts each record as one line of JSON: at once and heedless of the answer, or through a queue that sends one at a
/// time and repeats a record for as long as the connection fails.
class AnalyticsJsonSender final : public Qaz::WithCompositeDisposable, public IAnalyticsSender {
public:
    explicit AnalyticsJsonSender(std::shared_ptr<JSON::IJSON> jsonCodec);

    void SetTargetUrl(std::string targetUrl) override { _targetUrl = std::move(targetUrl); }
    void SetEnabled(bool isEnabled) override { _isEnabled = isEnabled; }
    void SetUseQueue(bool useQueue) override { _useQueue = useQueue; }
    void SendEventInfo(const Record& record) override;
    /// The started request; null without a target.
    std::shared_ptr<Engine::WebRequest> SendPost(const Record& record) const { return Post(Encode(record)); }

private:
    struct QueueEntry {
        std::string body;
        std::shared_ptr<Engine::WebRequest> latestAttempt;
    };

    std::string Encode(const Record& record) const;
    std::shared_ptr<Engine::WebRequest> Post(std::string body) const;
    void ProcessQueue();

    std::shared_ptr<JSON::IJSON> _jsonCodec;
    std::string _targetUrl;
    std::deque<QueueEntry> _queue;
    bool _isEnabled = false;
    bool _useQueue = false;
};

}  // namespace Qev::Analytics
