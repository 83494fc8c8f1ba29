#pragma once

#include "platform/platform.h"

#include <memory>

#include <QString>
#include <functional>

class DriveListBox;
class FileListLoader;
class FileListRows;
class FolderListBox;
class QComboBox;
class QPushButton;
class QTreeView;
class QWidget;
class SelectionPanel;

// What Navigation works with in the main window: these controls and helpers, nothing
// else of it.
struct NavigationView {
    QWidget* window;
    QComboBox* CboURL;
    FolderListBox* Dir1;
    DriveListBox* Drive1;
    QTreeView* ListInput;
    QPushButton* cmdClear;
    QPushButton* cmdRefr;
    QPushButton* cmdUp;
    const std::unique_ptr<FileListLoader>& fileList;
    std::function<void()> parkFocus;
    Platform& platform;
    const std::unique_ptr<FileListRows>& rows;
    const std::unique_ptr<SelectionPanel>& selection;
};
class QMimeData;

// Reaching a folder: the drive list, the path box with its history, Up, Refresh and
// drops. Whichever way is used, the folder list ends up on the folder and its change
// loads the files.
class Navigation {
public:
    explicit Navigation(NavigationView view);

    void Carica_URL();
    void Inserisci_URL(const QString& path);
    // Shows `folder` in the path box without completing it.
    void showPathInBox(const QString& folder);

    void Drive1_Change();
    void CboURL_Change();
    void CboURL_Click();
    // Enter anywhere in the main window.
    void enterPressed();
    void cmdClear_Click();
    void cmdUp_Click();
    void cmdRefr_Click();
    void Open_Dropped(const QMimeData* data);

    int TypedLength = 0;
    bool AutoCompleting = false;

    // Retry/Cancel box for a volume that is not ready (or another error when `notReady`
    // is false). True when the user asked to retry; on Cancel the drive list is put back
    // on a readable volume.
    bool driveError(const QString& drive, bool notReady, const QString& folder = {});
    // The Retry/Cancel box alone: true for Retry.
    bool askDriveRetry(const QString& drive, bool notReady, const QString& folder = {});

private:
    // The folder list could not open a folder the user picked: say why.
    void folderNotOpened(const QString& folder, const QString& reason);
    // The drive list shows the volume of the folder list's folder.
    void followFolderVolume();
    // The path box entry equal to `path` leaves the box.
    void dropBoxEntry(const QString& path);
    // A typed path made absolute: "~" is the home folder, a relative one lies in the
    // listed folder.
    QString resolveTyped(const QString& typed) const;

    NavigationView w;
    // The text the autocompletion last made, and where its added part begins.
    QString completion_;
    int completionStart_ = 0;
};
