#pragma once

#include "platform/platform.h"

#include <QList>
#include <QPair>
#include <functional>
#include <memory>

#include <QString>

class PlayerBar;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QWidget;
class SelectionPanel;

// What PreviewPlayer works with in the main window: these controls and helpers, nothing
// else of it.
struct PreviewView {
    QWidget* window;
    QPushButton* CmdPlay;
    QGroupBox* FraPlayer;
    QLabel* LabMusic;
    QTreeView* ListInput;
    PlayerBar* MediaPlayer1;
    QPushButton* cmdStop;
    QAction* mnuPlay;
    QAction* mnuStop;
    std::function<void()> parkFocus;
    Platform& platform;
    const std::unique_ptr<SelectionPanel>& selection;
    QLineEdit* txtPlay;
};
class MediaPlayer;

// The preview player of the main window. It never plays a listed file itself: each new
// file is first copied to the preview copy (PlayTempFile) and the copy is played, so the
// listed file stays free for tag writing, renaming, moving and deleting while it plays.
//
// Commands that change files call, before they change one:
//   releaseFile(path)     - tag write, rename, Undo: the player lets go of `path` if it
//                           holds it; a preview of its copy goes on playing.
//   stopPreviewOf(path)   - delete, move: the preview of that file stops (Stop).
//   fileRenamed(old, new) - after a rename: the preview follows the file's new name.
//   stopPreview()         - the Stop command itself.
class PreviewPlayer {
public:
    explicit PreviewPlayer(PreviewView view);
    ~PreviewPlayer();
    PreviewPlayer(const PreviewPlayer&) = delete;
    PreviewPlayer& operator=(const PreviewPlayer&) = delete;

    // Play/Pause of CmdPlay and mnuPlay: plays, pauses or resumes the current file.
    void playPause();
    // Plays, pauses or resumes PlayRequest.
    void Play_Preview();
    // Stop: unloads the copy and returns the player to idle.
    void stopPreview();
    // The links to the sibling programs stop a preview that is playing; a paused one stays.
    void stopIfPlaying();

    void releaseFile(const QString& path);
    void stopPreviewOf(const QString& path);
    void fileRenamed(const QString& oldPath, const QString& newPath);

    // Shutdown: stop and unload, which releases the copy.
    void unloadForShutdown();

    // The listed file whose copy is loaded; empty when nothing is.
    QString PlayLoaded() const { return playLoaded_; }
    // Whether the player holds a file (Esc stops only then).
    bool holdsFile() const;

private:
    MediaPlayer& player() const;
    void showPlayer(bool shown);
    void showNameLine();
    // The slider and the times of the file the player holds.
    void showTimes();
    // Play/Pause shows a pause picture while a file plays.
    void showPlayState();
    // Stop in the pop-up menu and beside Play/Pause.
    void setStopEnabled(bool enabled);
    void endOfPlay();
    void cannotPlay(const QString& reason);

    PreviewView w;
    QString playLoaded_;
    // Counts loads, so that a notice queued for an earlier file is not taken for this one.
    quint64 load_ = 0;
    bool stopping_ = false;
    // From the start of a file's load until it plays.
    bool loading_ = false;
};
