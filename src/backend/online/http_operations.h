#pragma once

#include "backend/transport/http.h"

// HTTP as operations that start at once and carry their request with them. The messenger uses the transport's agents.
namespace Qev::Jub::Meta::Protocol {

using HttpRequestRecord = NewTransport::HttpRequest;
using NewTransport::EngineWebRequestException;

/// An answer, together with the error that its agent sees in it.
struct HttpResponseRecord : NewTransport::HttpResponse {
    std::exception_ptr error;
};

/// A request that is under way.
struct HttpOperation {
    HttpRequestRecord originalRequest;
    /// In seconds.
    int timeout;
    Async::Task<HttpResponseRecord> task;
};

class IHttpAgent {
public:
    virtual ~IHttpAgent() = default;
    virtual HttpOperation SendHttpRequest(const HttpRequestRecord& request, int timeout) = 0;
};

/// Throws at once for any method but POST. No status is an error to it.
class CallbackHttpAgent final : public IHttpAgent {
public:
    HttpOperation SendHttpRequest(const HttpRequestRecord& request, int timeout) override;
};

/// Any status outside success comes with an error in the record.
class RuntimeWebRequestHttpAgent final : public IHttpAgent {
public:
    HttpOperation SendHttpRequest(const HttpRequestRecord& request, int timeout) override;
};

/// Throws at once for a bad URL or header. An error status, and a missing answer too, give a record with an
/// `EngineWebRequestException`.
class EngineWebRequestHttpAgent final : public IHttpAgent {
public:
    HttpOperation SendHttpRequest(const HttpRequestRecord& request, int timeout) override;
};

}  // namespace Qev::Jub::Meta::Protocol
