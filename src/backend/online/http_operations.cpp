#include "backend/online/http_operations.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using Sending = Async::Task<NewTransport::HttpResponse>;

template <class Agent>
Sending Start(const HttpRequestRecord& request, int timeout) {
    static Agent agent;
    return agent.Send(request, {}, Base::TimeSpan::FromSeconds(timeout));
}

Async::Task<HttpResponseRecord> RecordPlainly(Sending sending) {
    co_return HttpResponseRecord{co_await sending, nullptr};
}

Async::Task<HttpResponseRecord> RecordWithProtocolError(Sending sending) {
    HttpResponseRecord record{co_await sending, nullptr};
    if (record.statusCode / 100 != 2) {
        record.error =
            std::make_exception_ptr(Base::IOException(Base::Format("The server answered {0}", record.statusCode)));
    }
    co_return record;
}

Async::Task<HttpResponseRecord> RecordWithEngineError(Sending sending) {
    co_await sending.Settled();
    if (Base::ErrorAs<EngineWebRequestException>(sending.error())) co_return HttpResponseRecord{{}, sending.error()};
    HttpResponseRecord record{sending.Result(), nullptr};
    if (record.statusCode >= 400) {
        record.error = std::make_exception_ptr(
            EngineWebRequestException(Base::Format("HTTP {0}", record.statusCode), false, record.statusCode));
    }
    co_return record;
}

}  // namespace

HttpOperation CallbackHttpAgent::SendHttpRequest(const HttpRequestRecord& request, int timeout) {
    NewTransport::CheckForCallbackAgent(request);
    return {request, timeout, RecordPlainly(Start<NewTransport::CallbackHttpAgent>(request, timeout))};
}

HttpOperation RuntimeWebRequestHttpAgent::SendHttpRequest(const HttpRequestRecord& request, int timeout) {
    return {request, timeout,
            RecordWithProtocolError(Start<NewTransport::RuntimeWebRequestHttpAgent>(request, timeout))};
}

HttpOperation EngineWebRequestHttpAgent::SendHttpRequest(const HttpRequestRecord& request, int timeout) {
    const Sending sending = Start<NewTransport::EngineWebRequestHttpAgent>(request, timeout);
    if (sending.IsFaulted()) sending.Result();
    return {request, timeout, RecordWithEngineError(sending)};
}

}  // namespace Qev::Jub::Meta::Protocol
