#include "fileops/ui/preview_player.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "browse/ui/selection_panel.h"
#include "fileops/preview_copy.h"
#include "fileops/ui/player_bar.h"
#include "platform/native_path.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeView>

namespace {
constexpr int CannotCopyMessage = 20400;
constexpr int CannotPlayMessage = 20401;
constexpr int NoSoundMessage = 20600;

// The pointer stays an hourglass for as long as the object lives.
struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};
} // namespace

PreviewPlayer::PreviewPlayer(PreviewView view) : w(std::move(view))
{
    MediaPlayer& p = player();
    // Notices come from inside the player's own signal handling: the work they start
    // (unloading the player, message boxes) runs once that handling is over.
    p.onEndOfPlay = [this] {
        const quint64 load = load_;
        QTimer::singleShot(0, w.window, [this, load] {
            if (load == load_)
                endOfPlay();
        });
    };
    p.onError = [this](const QString& reason) {
        const quint64 load = load_;
        QTimer::singleShot(0, w.window, [this, load, reason] {
            if (load == load_ && !playLoaded_.isEmpty())
                cannotPlay(reason);
        });
    };
    p.onPlayStateChange = [this](MediaPlayer::PlayState, MediaPlayer::PlayState) {
        // Name line refill: a player that was started or paused by other means names its file.
        if (w.txtPlay->text().isEmpty() && !player().fileName().isEmpty() && !stopping_)
            showNameLine();
        showPlayState();
    };
    // A back end reports positions and lengths late, some of them for the file it held
    // before: a notice only says that something changed, and the bar shows what the player
    // holds now.
    p.onPositionChange = [this](qint64) { showTimes(); };
    p.onDurationChange = [this](qint64) { showTimes(); };
    QObject::connect(w.MediaPlayer1, &PlayerBar::seekRequested, w.window, [this](qint64 position) {
        // A click that reaches the slider while a file loads was aimed at the last one.
        if (!loading_ && !playLoaded_.isEmpty() && !player().fileName().isEmpty())
            player().setPosition(position);
    });
    QObject::connect(w.CmdPlay, &QPushButton::clicked, w.window, [this] {
        w.parkFocus();
        playPause();
    });
    QObject::connect(w.mnuPlay, &QAction::triggered, w.window, [this] { playPause(); });
    QObject::connect(w.mnuStop, &QAction::triggered, w.window, [this] { stopPreview(); });
    QObject::connect(w.cmdStop, &QPushButton::clicked, w.window, [this] {
        w.parkFocus();
        stopPreview();
    });
    setStopEnabled(false);
    showPlayer(true);
}

PreviewPlayer::~PreviewPlayer()
{
    MediaPlayer& p = player();
    p.onEndOfPlay = nullptr;
    p.onError = nullptr;
    p.onPlayStateChange = nullptr;
    p.onPositionChange = nullptr;
    p.onDurationChange = nullptr;
}

MediaPlayer& PreviewPlayer::player() const { return *w.platform.previewPlayer; }

bool PreviewPlayer::holdsFile() const { return !player().fileName().isEmpty(); }

void PreviewPlayer::showPlayer(bool shown)
{
    // "Loading music file ..." lies under the player and shows whenever it is hidden.
    w.MediaPlayer1->setVisible(shown);
    w.LabMusic->setVisible(!shown);
}

void PreviewPlayer::showNameLine()
{
    w.txtPlay->setText(u' ' + programState().CurrentFileName + u' ');
    w.txtPlay->setCursorPosition(0);
    w.txtPlay->show();
}

void PreviewPlayer::showTimes()
{
    const MediaPlayer& p = player();
    if (loading_ || playLoaded_.isEmpty() || p.fileName().isEmpty())
        return;
    w.MediaPlayer1->showDuration(qRound64(p.duration() * 1000));
    w.MediaPlayer1->showPosition(p.position());
}

void PreviewPlayer::setStopEnabled(bool enabled)
{
    w.mnuStop->setEnabled(enabled);
    w.cmdStop->setEnabled(enabled);
}

void PreviewPlayer::showPlayState()
{
    // Play/Pause shows what a press does next.
    const bool playing = holdsFile() && player().playState() == MediaPlayer::Playing;
    w.CmdPlay->setIcon(playing ? QIcon::fromTheme(QStringLiteral("media-playback-pause"), QIcon(QStringLiteral(":/icons/pause.svg")))
                               : QIcon::fromTheme(QStringLiteral("media-playback-start"), QIcon(QStringLiteral(":/icons/play.svg"))));
    w.CmdPlay->setProperty("playing", playing);
}

void PreviewPlayer::playPause()
{
    ProgramState& st = programState();
    if (st.CurrentFilePath.isEmpty())
        return;
    // A tag editor runs without a sound output; only playing needs one.
    if (!w.platform.sound->soundCardPresent()) {
        w.platform.dialogs->inform(QStringLiteral("Vardel"),
                                   Get_Message(NoSoundMessage, QStringLiteral("No sound output is available, so the file cannot be played.")),
                                   DialogService::Icon::Warning);
        return;
    }
    st.PlayRequest = st.CurrentFilePath;
    Play_Preview();
}

void PreviewPlayer::Play_Preview()
{
    ProgramState& st = programState();
    MediaPlayer& p = player();
    {
        Hourglass hourglass;
        if (st.PlayRequest != playLoaded_) {
            ++load_;
            loading_ = true;
            const auto loaded = qScopeGuard([this] { loading_ = false; });
            showPlayer(false);
            p.setFileName(QString());
            w.txtPlay->hide();
            w.MediaPlayer1->reset();
            QCoreApplication::processEvents();

            const QString reason = makePreviewCopy(st.PlayRequest, st.PlayTempFile);
            QCoreApplication::processEvents();
            if (!reason.isEmpty()) {
                // A silent player would look like a sound problem: say what went wrong.
                playLoaded_.clear();
                showPlayer(true);
                w.txtPlay->clear();
                w.txtPlay->show();
                setStopEnabled(false);
                QApplication::restoreOverrideCursor();
                w.platform.dialogs->inform(QStringLiteral("Vardel"),
                                           Get_Message(CannotCopyMessage, QStringLiteral("The file cannot be copied for playing:"))
                                               + QStringLiteral("\n") + shownPath(st.PlayRequest)
                                               + QStringLiteral("\n\n") + reason,
                                           DialogService::Icon::Warning);
                QApplication::setOverrideCursor(Qt::WaitCursor);
                return;
            }
            p.setFileName(st.PlayTempFile);
            playLoaded_ = st.PlayRequest;
            showPlayer(true);
            QCoreApplication::processEvents();
            p.play();
            loading_ = false;
            showTimes();
        } else if (p.playState() == MediaPlayer::Playing) {
            p.pause();
        } else {
            p.play();
        }
        showNameLine();
        showPlayState();
        QCoreApplication::processEvents();
        setStopEnabled(true);
    }
    w.ListInput->setFocus();
}

void PreviewPlayer::stopPreview()
{
    MediaPlayer& p = player();
    ++load_;
    stopping_ = true;
    p.stop();
    showPlayer(false);
    w.txtPlay->hide();
    p.setFileName(QString());
    playLoaded_.clear();
    stopping_ = false;

    w.MediaPlayer1->reset();
    showPlayer(true);
    w.txtPlay->clear();
    w.txtPlay->show();
    QCoreApplication::processEvents();

    if (w.FraPlayer->isEnabled())
        w.mnuPlay->setEnabled(true);
    setStopEnabled(false);
    showPlayState();
    // The panel shows the current file again.
    w.selection->ListInput_Click();
}

void PreviewPlayer::stopIfPlaying()
{
    if (holdsFile() && player().playState() == MediaPlayer::Playing)
        stopPreview();
}

void PreviewPlayer::releaseFile(const QString& path)
{
    // Only the copy is ever loaded for a preview, which goes on playing; a player that
    // holds the file itself lets go of it.
    MediaPlayer& p = player();
    if (path.isEmpty() || p.fileName() != path)
        return;
    if (p.playState() != MediaPlayer::Stopped)
        p.stop();
    p.setFileName(QString());
}

void PreviewPlayer::stopPreviewOf(const QString& path)
{
    releaseFile(path);
    if (!path.isEmpty() && playLoaded_ == path)
        stopPreview();
}

void PreviewPlayer::fileRenamed(const QString& oldPath, const QString& newPath)
{
    ProgramState& st = programState();
    if (!oldPath.isEmpty() && playLoaded_ == oldPath)
        playLoaded_ = newPath;
    if (!oldPath.isEmpty() && st.PlayRequest == oldPath)
        st.PlayRequest = newPath;
}

void PreviewPlayer::unloadForShutdown()
{
    ++load_;
    MediaPlayer& p = player();
    p.stop();
    p.setFileName(QString());
    playLoaded_.clear();
}

void PreviewPlayer::endOfPlay() { stopPreview(); }

void PreviewPlayer::cannotPlay(const QString& reason)
{
    const QString name = QFileInfo(playLoaded_).fileName();
    stopPreview();
    w.platform.dialogs->inform(QStringLiteral("Vardel"),
                               Get_Message(CannotPlayMessage, QStringLiteral("This file cannot be played:"))
                                   + QStringLiteral("\n") + shownPath(name)
                                   + (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason),
                               DialogService::Icon::Warning);
}
