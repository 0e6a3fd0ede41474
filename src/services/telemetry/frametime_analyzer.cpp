/*
 * Samples the frame times of a named stretch of play and posts them as one binary request. While a
 * sample runs, the filler records once a frame; EndSample stops it, keeps the bytes in `_sample`
 * and, with autosend, calls Send. Send takes the sample out, so each one is handed to an upload at
 * most once. The upload works on its own copy of the request and needs nothing from the analyzer
 * afterwards.
 */
#include "services/telemetry/frametime_analyzer.h"

#include <bit>

#include "base/encoding.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "engine/device/device.h"
#include "engine/net/web_request.h"
#include "services/sdk/build_info.h"

namespace Qev::FrametimeAnalyzer {
namespace {

constexpr auto MetadataSeparator = "->";

// The parameters are taken by value, so they live in the coroutine frame and stay valid after the
// caller has returned. Attempts follow one another without a delay.
Async::Task<> Upload(Engine::WebRequestOptions options, int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const auto request = Engine::WebRequest::Send(options);
        co_await request->done().Settled();
        // Integer division accepts any 2xx: 204 / 100 is 2. A 302 gives 3 and a 404 gives 4, and
        // both lead to another attempt if one is left.
        if (!request->isNetworkError() && request->responseCode() / 100 == 2) co_return;
    }
}

}  // namespace

namespace Internal {

// A negative length counts as zero, because the division is unsigned and would turn it into a huge
// capacity. Lengths of 0 to 3 bytes hold no whole float and throw.
FrametimeFiller::FrametimeFiller(int bufferLength) : _capacity(std::max(bufferLength, 0) / sizeof(float)) {
    if (_capacity == 0) throw Base::ArgumentOutOfRangeException("bufferLength");
    _frames.reserve(_capacity);
}

void FrametimeFiller::BeginSample() {
    _frames.clear();
    _recorded = 0;
    _recording.Set(Rx::EveryUpdate().Subscribe([this] { Record(Base::FrameLoop::Current().unscaledDeltaTime()); }));
}

void FrametimeFiller::Record(float duration) {
    // The count runs on past the capacity and the remainder picks the slot: with room for 4
    // frames, the fifth has index 4 and overwrites slot 0. Only that index equals the capacity, so
    // the event fires once.
    const std::size_t index = _recorded++;
    if (index < _capacity) return _frames.push_back(duration);
    _frames[index % _capacity] = duration;
    if (index == _capacity) _onOverflow.OnNext();
}

std::vector<uint8_t> FrametimeFiller::GetSample() const {
    static_assert(std::endian::native == std::endian::little);
    const auto* bytes = reinterpret_cast<const uint8_t*>(_frames.data());
    return {bytes, bytes + _frames.size() * sizeof(float)};
}

}  // namespace Internal

FrametimeAnalyzer::FrametimeAnalyzer(std::string buildTag, std::string sessionIdentifier, int bufferLength,
                                     std::string url, bool autosend)
    : _buildTag(std::move(buildTag)),
      _sessionIdentifier(std::move(sessionIdentifier)),
      _bufferLength(bufferLength),
      _url(std::move(url)),
      _autosend(autosend) {}

void FrametimeAnalyzer::BeginSample(std::string name, const Metadata& metadata) {
    if (!_filler) {
        _filler = std::make_unique<Internal::FrametimeFiller>(_bufferLength);
        _filler->onOverflow().Subscribe(_onOverflow);
    }
    _isRecording = true;
    _sampleName = std::move(name);
    _metadata = metadata;
    // An unsent sample would otherwise go out under this one's name.
    _sample.reset();
    _filler->BeginSample();
}

void FrametimeAnalyzer::EndSample(const Metadata& metadata) {
    // Clearing the flag here makes a second call do nothing. The check also protects `_filler`,
    // which is null until a sample has begun.
    if (!std::exchange(_isRecording, false)) return;
    _filler->EndSample();
    _sample = _filler->GetSample();
    for (const auto& [key, value] : metadata) _metadata.Set(key, value);
    if (_autosend) Send();
}

// The separator is cut out of keys and values before they are joined, so key `a->b` with value `1`
// gives `ab->1`.
std::string FrametimeAnalyzer::MetadataHeader() const {
    std::string header;
    for (const auto& [key, value] : _metadata) {
        if (!header.empty()) header += ", ";
        header +=
            Base::Replace(key, MetadataSeparator, "") + MetadataSeparator + Base::Replace(value, MetadataSeparator, "");
    }
    return header;
}

void FrametimeAnalyzer::Send() {
    const std::optional<std::vector<uint8_t>> sample = std::exchange(_sample, std::nullopt);
    if (!sample || _url.empty()) return;
    using Engine::Application;
    using Engine::Device;
    Engine::HttpHeaders headers = {{"Bundle-Identifier", std::string(Application::Identifier)},
                                   {"Bundle-Version", std::string(Application::Version)},
                                   {"Build-Tag", _buildTag},
                                   {"Session-Identifier", _sessionIdentifier},
                                   {"Device-Model", Device::model()},
                                   {"Operating-System", Device::operatingSystem()},
                                   {"Device-Name", Device::name()},
                                   {"Platform", std::string(Application::PlatformName)},
                                   {"Sample-Name", _sampleName},
                                   {"Metadata", MetadataHeader()},
                                   {"Content-Type", "application/octet-stream"}};
    Upload({.url = _url, .method = "POST", .headers = std::move(headers), .body = std::string(Base::AsText(*sample))},
           retryNumber + 1)
        .Ignore();
}

void FrametimeAnalyzer::Dispose() {
    // A later EndSample now returns early instead of sending a cut-off sample. One that has
    // already ended stays in `_sample`.
    _isRecording = false;
    if (_filler) _filler->Dispose();
}

const std::string& FTSessionId::Get() {
    static const std::string id = Base::NewGuid();
    return id;
}

std::unique_ptr<FrametimeAnalyzer> MakeGameFrametimeAnalyzer(std::string url) {
    constexpr int FrameBufferBytes = 51200;
    return std::make_unique<FrametimeAnalyzer>(Qaz::BuildInfo::buildTag(), FTSessionId::Get(), FrameBufferBytes,
                                               std::move(url), true);
}

}  // namespace Qev::FrametimeAnalyzer
