#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/collections.h"
#include "base/rx/subject.h"

namespace Qev::FrametimeAnalyzer {

namespace Internal {

/// Records the real duration of each frame, as little-endian floats, into a buffer that it overwrites once it is full.
class FrametimeFiller final : public virtual Base::IDisposable {
public:
    /// The length is in bytes, and is rounded down to whole frames.
    explicit FrametimeFiller(int bufferLength);

    /// Fires once in a sample, when the buffer wraps round.
    Rx::Observable<> onOverflow() const { return _onOverflow; }
    int frameCount() const { return Base::Count(_frames); }
    void BeginSample();
    void EndSample() { _recording.Clear(); }
    /// In buffer order, so after an overflow the oldest frame need not come first.
    std::vector<uint8_t> GetSample() const;
    void Dispose() override { _recording.Dispose(); }

private:
    void Record(float duration);

    std::vector<float> _frames;
    std::size_t _capacity;
    std::size_t _recorded = 0;
    Rx::Subject<> _onOverflow;
    Base::SerialDisposable _recording;
};

}  // namespace Internal

/// Measures the frames of a named stretch of play and uploads them. It costs nothing until its first sample.
class FrametimeAnalyzer final : public virtual Base::IDisposable {
public:
    using Metadata = Base::Map<std::string, std::string>;

    /// With `autosend`, each sample is sent as it ends. With an empty `url`, nothing is ever sent.
    FrametimeAnalyzer(std::string buildTag, std::string sessionIdentifier, int bufferLength, std::string url,
                      bool autosend);

    void BeginSample(std::string name, const Metadata& metadata = {});
    /// Its metadata replace those of the same keys. Does nothing unless a sample is running.
    void EndSample(const Metadata& metadata = {});
    /// Uploads the finished sample, if there is one. The upload outlives this, and gives up silently.
    void Send();
    void Dispose() override;

    int FrameCount() const { return _filler ? _filler->frameCount() : 0; }
    bool isRecording() const { return _isRecording; }
    Rx::Observable<> onOverflow() const { return _onOverflow; }

    /// The attempts after the first.
    int retryNumber = 2;

private:
    std::string MetadataHeader() const;

    std::string _buildTag;
    std::string _sessionIdentifier;
    int _bufferLength;
    std::string _url;
    bool _autosend;
    std::unique_ptr<Internal::FrametimeFiller> _filler;
    std::string _sampleName;
    Metadata _metadata;
    std::optional<std::vector<uint8_t>> _sample;
    bool _isRecording = false;
    Rx::Subject<> _onOverflow;
};

/// Identifies this process in frame-time reports.
struct FTSessionId {
    static const std::string& Get();
};

/// The analyzer that each of the game's profilers keeps: of this build and process, with room for 12800 frames, and
/// sending each sample to `url` as it ends.
std::unique_ptr<FrametimeAnalyzer> MakeGameFrametimeAnalyzer(std::string url);

}  // namespace Qev::FrametimeAnalyzer
