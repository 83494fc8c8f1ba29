/*
 * Plays one local file through QMediaPlayer and passes its signals on to the callbacks of
 * MediaPlayer. The constructor joins the player to its audio output and connects the signals once.
 * After that setFileName() picks the source, and play(), pause() and stop() only forward the call,
 * so a change of state is reported through the signal. lastState_ holds the state last reported,
 * which lets the callback receive both the old and the new one.
 */
#include "platform/qt/qt_media_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace {
MediaPlayer::PlayState toPlayState(QMediaPlayer::PlaybackState s)
{
    switch (s) {
    case QMediaPlayer::PlayingState: return MediaPlayer::Playing;
    case QMediaPlayer::PausedState: return MediaPlayer::Paused;
    case QMediaPlayer::StoppedState: return MediaPlayer::Stopped;
    }
    return MediaPlayer::Stopped;
}
} // namespace

QtMediaPlayer::QtMediaPlayer()
    : output_(std::make_unique<QAudioOutput>()), player_(std::make_unique<QMediaPlayer>())
{
    player_->setAudioOutput(output_.get());
    QObject::connect(player_.get(), &QMediaPlayer::playbackStateChanged, [this](QMediaPlayer::PlaybackState s) {
        const PlayState now = toPlayState(s);
        const PlayState before = lastState_;
        // Stored before the callback runs, so a handler that starts or stops the player again
        // finds this state as the old one of its own change.
        lastState_ = now;
        if (onPlayStateChange && before != now)
            onPlayStateChange(before, now);
    });
    QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia && onEndOfPlay)
            onEndOfPlay();
    });
    QObject::connect(player_.get(), &QMediaPlayer::positionChanged, [this](qint64 ms) {
        if (onPositionChange)
            onPositionChange(ms);
    });
    QObject::connect(player_.get(), &QMediaPlayer::durationChanged, [this](qint64 ms) {
        if (onDurationChange)
            onDurationChange(ms);
    });
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, [this](QMediaPlayer::Error, const QString& text) {
        // An unloaded player reports nothing worth telling.
        if (onError && !fileName_.isEmpty())
            onError(text);
    });
}

QtMediaPlayer::~QtMediaPlayer() = default;

void QtMediaPlayer::setFileName(const QString& path)
{
    // Set before the source, because the error handler reads fileName_ to decide whether an error
    // is passed on.
    fileName_ = path;
    player_->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

QString QtMediaPlayer::fileName() const { return fileName_; }
void QtMediaPlayer::play() { player_->play(); }
void QtMediaPlayer::pause() { player_->pause(); }
void QtMediaPlayer::stop() { player_->stop(); }
MediaPlayer::PlayState QtMediaPlayer::playState() const { return toPlayState(player_->playbackState()); }
// Seconds here, milliseconds in position(): a player value of 2500 gives 2.5.
double QtMediaPlayer::duration() const { return player_->duration() / 1000.0; }
qint64 QtMediaPlayer::position() const { return player_->position(); }
void QtMediaPlayer::setPosition(qint64 milliseconds) { player_->setPosition(milliseconds); }

bool QtSoundDevice::soundCardPresent() { return !QMediaDevices::audioOutputs().isEmpty(); }
