/*
 * A MediaPlayer on Qt Multimedia and a check for an audio output; the player owns its Qt objects
 * and keeps the file name beside them.
 */
#pragma once

#include "platform/media_player.h"

#include <memory>

class QMediaPlayer;
class QAudioOutput;

class QtMediaPlayer : public MediaPlayer {
public:
    QtMediaPlayer();
    ~QtMediaPlayer() override;
    void setFileName(const QString& path) override;
    QString fileName() const override;
    void play() override;
    void pause() override;
    void stop() override;
    PlayState playState() const override;
    double duration() const override;
    qint64 position() const override;
    void setPosition(qint64 milliseconds) override;

private:
    /* Declared before player_, so it is destroyed after the player that plays into it. */
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
    QString fileName_;
    PlayState lastState_ = Stopped;
};

class QtSoundDevice : public SoundDevice {
public:
    bool soundCardPresent() override;
};
