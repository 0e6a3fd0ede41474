#pragma once

#include <cstdint>

namespace Qev::Qaz::Game::Simulation {

/// The time of a match, cut into frames of equal length.
class IClock {
public:
    virtual ~IClock() = default;

    virtual int32_t currentTimeMS() const = 0;
    virtual int32_t zeroFrameTimestampMS() const = 0;
    virtual int32_t currentFrame() const = 0;
    virtual int32_t frameLengthMS() const = 0;
    virtual float timeScale() const = 0;
    virtual bool paused() const = 0;
};

/// Drives a match clock.
class IClockControl : public IClock {
public:
    /// 0 holds the match.
    virtual void SetTimeScale(float timeScale) = 0;
    /// Called once in every engine frame.
    virtual void Update() = 0;
};

/// What the two clocks share.
class FrameClock : public IClockControl {
public:
    int32_t currentTimeMS() const final { return _currentTimeMS; }
    int32_t zeroFrameTimestampMS() const final { return _zeroFrameTimestampMS; }
    int32_t currentFrame() const final;
    int32_t frameLengthMS() const final { return _frameLengthMS; }
    float timeScale() const final { return _timeScale; }
    void SetTimeScale(float timeScale) final { _timeScale = timeScale; }

protected:
    FrameClock(int32_t zeroFrameTimestampMS, int32_t frameLengthMS);

    int32_t _currentTimeMS;

private:
    int32_t _zeroFrameTimestampMS;
    int32_t _frameLengthMS;
    float _timeScale = 1;
};

/// Follows the frame loop's scaled time, in whole milliseconds per engine frame.
class Clock_Offline final : public FrameClock {
public:
    explicit Clock_Offline(int32_t frameLengthMS);

    bool paused() const override { return _paused; }
    void Update() override;

    void TogglePaused() { _paused = !_paused; }
    /// Pauses, and lets only the next update through.
    void MakeCustomTick();

private:
    bool _paused = false;
    bool _canMakeCustomTick = false;
};

/// Moves only when its owner sets the time.
class Clock_ManualControl final : public FrameClock {
public:
    Clock_ManualControl(int32_t zeroFrameTimestampMS, int32_t frameLengthMS)
        : FrameClock(zeroFrameTimestampMS, frameLengthMS) {}

    bool paused() const override { return false; }
    void Update() override {}

    void SetCurrentTimeMS(int32_t timeMS) { _currentTimeMS = timeMS; }
};

}  // namespace Qev::Qaz::Game::Simulation
