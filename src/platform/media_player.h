#pragma once

#include <QString>
#include <functional>

// The preview player: holds at most one file.
class MediaPlayer {
public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };

    virtual ~MediaPlayer() = default;
    // "" unloads the file and releases it.
    virtual void setFileName(const QString& path) = 0;
    virtual QString fileName() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual PlayState playState() const = 0;
    // Seconds; 0 when unknown.
    virtual double duration() const = 0;
    // Milliseconds from the start of the loaded file.
    virtual qint64 position() const = 0;
    virtual void setPosition(qint64 milliseconds) = 0;

    std::function<void()> onEndOfPlay;
    std::function<void(PlayState oldState, PlayState newState)> onPlayStateChange;
    // The playing position or the length became known or changed (milliseconds).
    std::function<void(qint64 position)> onPositionChange;
    std::function<void(qint64 duration)> onDurationChange;
    // The loaded file cannot be played; the text says why.
    std::function<void(const QString& reason)> onError;
};

// Whether a usable sound output exists.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    virtual bool soundCardPresent() = 0;
};
