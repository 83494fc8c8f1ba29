/*
 * Takes the user from folder to folder: a drive picked, a path typed or chosen, the up and refresh
 * buttons and a dropped item lead to setPath() or refresh() on the folder list. A folder change
 * comes back as pathChanged(), on which the drive list is moved to the folder's volume. Two flags
 * keep the controls from answering each other: EventsEnabled for the whole program and
 * AutoCompleting for text this code puts into the path box. Drives that are not ready and folders
 * that do not open are tried in loops, where driveError() asks whether to go on.
 */
#include "browse/ui/navigation.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "common/settings_store.h"
#include "browse/drives.h"
#include "browse/path_history.h"
#include "browse/path_split.h"
#include "browse/typed_folder.h"
#include "browse/ui/drive_list_box.h"
#include "browse/ui/file_list_loader.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "browse/ui/selection_panel.h"
#include "platform/native_path.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace {
using Button = DialogService::Button;

// Being tied to a scope, the cursor also comes down on the early returns. Qt stacks override
// cursors, so each one set needs its own restore.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The number comes first, then the system's words: ENOENT on Linux reads "2 No such file or
// directory" in an English locale.
QString systemError(int code) { return QString::number(code) + u' ' + QString::fromLocal8Bit(std::strerror(code)); }

// 0 when the folder can be listed, else the system's error number.
int listingError(const QString& folder)
{
    DIR* dir = ::opendir(nativePath(folder).constData());
    // errno is taken at once, before another call can overwrite it.
    if (!dir)
        return errno;
    ::closedir(dir);
    return 0;
}
} // namespace

Navigation::Navigation(NavigationView view) : w(std::move(view))
{
    // The window is the context object, so Qt drops these connections when it is destroyed. The
    // lambdas hold `this`, so this object must stay alive, at the same address, for as long as the
    // signals can arrive.
    QObject::connect(w.Drive1, &DriveListBox::driveChanged, w.window, [this] { Drive1_Change(); });
    QObject::connect(w.CboURL, &QComboBox::editTextChanged, w.window, [this] { CboURL_Change(); });
    QObject::connect(w.CboURL, qOverload<int>(&QComboBox::activated), w.window, [this] { CboURL_Click(); });
    QObject::connect(w.cmdClear, &QPushButton::clicked, w.window, [this] { cmdClear_Click(); });
    QObject::connect(w.cmdUp, &QPushButton::clicked, w.window, [this] { cmdUp_Click(); });
    QObject::connect(w.cmdRefr, &QPushButton::clicked, w.window, [this] { cmdRefr_Click(); });
    QObject::connect(w.Dir1, &FolderListBox::dropped, w.window, [this](const QMimeData* d) { Open_Dropped(d); });
    QObject::connect(w.Dir1, &FolderListBox::openFailed, w.window,
                     [this](const QString& folder, const QString& reason) { folderNotOpened(folder, reason); });
    // Connected before the file list's loader, so the load already sees the new volume.
    QObject::connect(w.Dir1, &FolderListBox::pathChanged, w.window, [this] { followFolderVolume(); });
}

void Navigation::folderNotOpened(const QString& folder, const QString& reason)
{
    QApplication::restoreOverrideCursor();
    w.platform.dialogs->inform(QStringLiteral("Vardel"),
                               Get_Message(20102, QStringLiteral("The folder cannot be opened:")) + u' '
                                   + shownPath(folder) + QStringLiteral("\n") + reason,
                               DialogService::Icon::Warning);
}

void Navigation::followFolderVolume()
{
    ProgramState& st = programState();
    const QString folder = w.Dir1->path();
    const bool events = st.EventsEnabled;
    // With events on, setDrive() could set off Drive1_Change(), which opens the drive's own folder
    // and would take the user away from the one just opened. The earlier value is put back rather
    // than true, since this also runs inside handlers that have events off.
    st.EventsEnabled = false;
    // A volume mounted since the list was read is not in it yet.
    if (w.Drive1->indexOfPath(folder) < 0)
        w.Drive1->reload();
    w.Drive1->setDrive(folder);
    st.EventsEnabled = events;
}

void Navigation::Carica_URL()
{
    // Clearing and refilling the box changes its text several times, and CboURL_Change() must not
    // take that for typing. The old value is restored at the end because a caller may already have
    // the flag up.
    const bool wasCompleting = AutoCompleting;
    AutoCompleting = true;
    w.CboURL->clear();
    const QStringList history = loadPathHistory();
    w.CboURL->addItems(history);
    w.CboURL->setEditText(shownPath(programState().CurrentFolder));
    w.CboURL->lineEdit()->selectAll();
    // The next edit is compared with this length, so it has to match the text just put in.
    TypedLength = int(w.CboURL->currentText().size());
    if (!history.isEmpty())
        w.cmdClear->setEnabled(true);
    AutoCompleting = wasCompleting;
}

void Navigation::Inserisci_URL(const QString& path)
{
    QStringList entries;
    for (int i = 0; i < w.CboURL->count(); ++i)
        entries.append(w.CboURL->itemText(i));
    // The box is then refilled from the stored history, not from `entries`, and its text becomes
    // the current folder, which need not be `path`.
    insertIntoPathHistory(entries, path);
    Carica_URL();
    w.cmdClear->setEnabled(true);
}

void Navigation::showPathInBox(const QString& folder)
{
    const bool wasCompleting = AutoCompleting;
    AutoCompleting = true;
    w.CboURL->setEditText(shownPath(folder));
    TypedLength = int(folder.size());
    AutoCompleting = wasCompleting;
}

bool Navigation::askDriveRetry(const QString& drive, bool notReady, const QString& folder)
{
    // The busy cursor is taken down first, so that it does not hang over a dialog waiting for an
    // answer.
    QApplication::restoreOverrideCursor();
    const QString shown = driveTextOf(w.platform.volumes->volumes(), drive);
    // A folder that cannot be opened is named, with the system's reason.
    const QString reason = w.Dir1->lastError();
    // lastError() belongs to the latest setPath(), so it is used only in the text for a folder
    // that did not open. Without a `folder` the drive is named in its place.
    const QString text = notReady ? QStringLiteral("Drive ") + shown + u' ' + Get_Message(1002, QStringLiteral("Not Ready ..."))
                                  : Get_Message(20102, QStringLiteral("The folder cannot be opened:")) + u' '
                                        + shownPath(folder.isEmpty() ? drive : folder)
                                        + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason);
    return w.platform.dialogs->ask({QStringLiteral("Vardel"), text, {Button::Retry, Button::Cancel}, Button::Cancel,
                                    DialogService::Icon::Question})
           == Button::Retry;
}

// True sends the caller's loop round again. False means the user gave up, and the drive list has
// been set to `drive` when its volume is known and has a label, else to FallbackDrive. That second
// way leaves EventsEnabled on whatever it was before, so a caller that needs it off must set it
// again.
bool Navigation::driveError(const QString& drive, bool notReady, const QString& folder)
{
    ProgramState& st = programState();
    if (askDriveRetry(drive, notReady, folder))
        return true;
    const std::optional<Volume> volume = volumeOf(w.platform.volumes->volumes(), drive);
    if (volume && !volume->label.isEmpty()) {
        w.Drive1->setDrive(drive);
    } else {
        st.EventsEnabled = false;
        w.Drive1->setDrive(st.FallbackDrive);
        st.EventsEnabled = true;
    }
    return false;
}

void Navigation::Drive1_Change()
{
    ProgramState& st = programState();
    if (!st.EventsEnabled)
        return;
    WaitCursor busy;
    const QString d = w.Drive1->drive();
    // Readiness is settled before the folder is opened, so that an empty drive gets its own
    // message instead of a folder error. `d` is read once: each retry is for the drive first
    // picked, even if the list has moved since.
    while (!Testa_CDPronto(*w.platform.volumes, d)) {
        if (!driveError(d, true)) {
            st.EventsEnabled = true;
            return;
        }
    }
    while (!w.Dir1->setPath(d)) {
        if (!driveError(d, false)) {
            st.EventsEnabled = true;
            return;
        }
    }
}

void Navigation::CboURL_Change()
{
    ProgramState& st = programState();
    // AutoCompleting is up while this class writes to the box, so only edits from outside get past
    // here.
    if (!st.EventsEnabled || AutoCompleting)
        return;
    QStringList entries;
    for (int i = 0; i < w.CboURL->count(); ++i)
        entries.append(w.CboURL->itemText(i));
    // The length before this edit goes in and the one to remember comes back, also when there is
    // nothing to offer.
    const PathCompletion c = completePath(entries, w.CboURL->currentText(), TypedLength);
    TypedLength = c.typedLength;
    if (!c.text)
        return;
    AutoCompleting = true;
    QCoreApplication::processEvents();
    w.CboURL->setEditText(*c.text);
    // The offered tail is selected, so the next key typed replaces it. For "/home" with
    // selectionStart 3 the length is 5 - 3 = 2, which selects "me".
    w.CboURL->lineEdit()->setSelection(c.selectionStart, int(c.text->size()) - c.selectionStart);
    // Remembered for enterPressed(), which must tell an offer still standing from text the user
    // has taken.
    completion_ = *c.text;
    completionStart_ = c.selectionStart;
    AutoCompleting = false;
    QCoreApplication::processEvents();
}

QString Navigation::resolveTyped(const QString& typed) const
{
    // The box shows a name that is not UTF-8 with U+FFFD; the folder it stands for is the
    // open one that shows so.
    return resolveTypedFolder(typed, programState().CurrentFolder, {w.Dir1->path()});
}

void Navigation::dropBoxEntry(const QString& path)
{
    for (int i = 0; i < w.CboURL->count(); ++i) {
        if (w.CboURL->itemText(i) == path) {
            const bool wasCompleting = AutoCompleting;
            AutoCompleting = true;
            // Removing the item the box stands on can change its text, so the text is saved and
            // put back. The loop ends after the first match, since the later indexes have shifted.
            const QString text = w.CboURL->currentText();
            w.CboURL->removeItem(i);
            w.CboURL->setEditText(text);
            AutoCompleting = wasCompleting;
            return;
        }
    }
}

void Navigation::CboURL_Click()
{
    ProgramState& st = programState();
    if (!st.EventsEnabled)
        return;
    WaitCursor busy;
    const QString typed = w.CboURL->currentText();
    const QString p = resolveTyped(typed);
    // Left before either flag is touched, so there is nothing to put back.
    if (p.isEmpty())
        return;
    st.EventsEnabled = false;
    AutoCompleting = true;
    QCoreApplication::processEvents();

    // The entry goes first, because dropBoxEntry() writes the old text back into the box; emptying
    // it comes last. Both flags are reset by then, so CboURL_Change() takes notice of the emptied
    // box.
    const auto giveUp = [&] {
        dropBoxEntry(typed);
        st.EventsEnabled = true;
        AutoCompleting = false;
        w.CboURL->setEditText(QString());
    };

    while (!Testa_CDPronto(*w.platform.volumes, p)) {
        if (!driveError(w.Drive1->volumeAt(w.Drive1->indexOfPath(p)).rootPath, true)) {
            giveUp();
            return;
        }
    }
    // A folder that is gone silently leaves the box.
    struct stat typedFolder {};
    // stat() follows symbolic links, so a link to a folder passes, while a plain file is dropped
    // like a missing path.
    if (!p.isEmpty() && (::stat(nativePath(p).constData(), &typedFolder) != 0 || !S_ISDIR(typedFolder.st_mode))) {
        giveUp();
        return;
    }
    // Only a folder change consumes the mark; the folder on display changes nothing, and a
    // mark left standing would keep the next folder out of the history.
    st.PathBoxNavigation = QDir::cleanPath(w.Dir1->path()) != p;
    // Done while events are still off: otherwise Drive1_Change() could open the volume's own
    // folder in place of `p`.
    w.Drive1->setDrive(p);
    st.EventsEnabled = true;
    // Not entered when `p` is already open. Otherwise it ends with the folder opened or with the
    // user giving up.
    while (QDir::cleanPath(w.Dir1->path()) != p) {
        if (w.Dir1->setPath(p))
            break;
        if (!driveError(w.Drive1->volumeAt(w.Drive1->indexOfPath(p)).rootPath, false, p)) {
            // No folder change took place to consume the mark, so it is withdrawn here.
            st.PathBoxNavigation = false;
            giveUp();
            return;
        }
        st.EventsEnabled = true;
    }
    QCoreApplication::processEvents();
    st.EventsEnabled = true;
    AutoCompleting = false;
}

void Navigation::enterPressed()
{
    const ProgramState& st = programState();
    // A completion still selected was offered, not taken: Enter opens what was typed when
    // that is a folder, else the folder offered (a name's beginning typed). End, an arrow
    // key or a click takes the offer, and a picked history entry is opened whole.
    QLineEdit* box = w.CboURL->lineEdit();
    // The offer stands only if the text is unchanged and the selection runs from where the offer
    // began to the very end. For "/home" offered after "/ho", that is 3 + 2 = 5 characters.
    if (!completion_.isEmpty() && box->text() == completion_ && box->selectionStart() == completionStart_
        && completionStart_ + box->selectedText().size() == box->text().size() && box->hasSelectedText()) {
        const QString typedPart = completion_.left(completionStart_);
        struct stat typedFolder {};
        const QString p = resolveTyped(typedPart);
        const bool typedIsFolder = !p.isEmpty() && ::stat(nativePath(p).constData(), &typedFolder) == 0
                                   && S_ISDIR(typedFolder.st_mode);
        // Neither setText() nor the new length may start another completion before the folder is
        // opened.
        AutoCompleting = true;
        if (typedIsFolder) {
            box->setText(typedPart);
            TypedLength = completionStart_;
        } else {
            box->deselect();
            TypedLength = int(completion_.size());
        }
        AutoCompleting = false;
    }
    // An offer counts for one Enter only, whether or not it was still standing.
    completion_.clear();
    // Worked out before CboURL_Click(), which empties the box when the folder cannot be opened.
    const QString typed = resolveTyped(w.CboURL->currentText()).toUpper();
    CboURL_Click();
    QCoreApplication::processEvents();
    // `st` is a reference, so this sees the state after the folder was opened. The path enters the
    // history only when a file is current and the current folder begins with the one asked for,
    // ignoring case.
    if (!st.CurrentFileName.isEmpty() && st.CurrentFolder.toUpper().startsWith(typed))
        Inserisci_URL(st.CurrentFolder);
}

void Navigation::cmdClear_Click()
{
    const Button answer = w.platform.dialogs->ask({QStringLiteral("Vardel"), Get_Message(10310, QStringLiteral("Clear Path box ?")),
                                                   {Button::Yes, Button::No}, Button::No, DialogService::Icon::Question});
    if (answer != Button::Yes)
        return;
    w.cmdClear->setEnabled(false);
    // Counted before the box is emptied, because clearPathHistory() is told how many entries there
    // were.
    const int count = w.CboURL->count();
    clearPathHistory(count);
    const bool wasCompleting = AutoCompleting;
    AutoCompleting = true;
    // What the user has typed is not part of the history and survives the clearing.
    const QString text = w.CboURL->currentText();
    while (w.CboURL->count() > 0)
        w.CboURL->removeItem(0);
    w.CboURL->setEditText(text);
    AutoCompleting = wasCompleting;
    w.parkFocus();
}

void Navigation::cmdUp_Click()
{
    // This is the line above the highlight, which is the parent when the open folder is
    // highlighted. At the root nothing stands above, and the list is merely read again.
    const QString above = w.Dir1->entryAboveHighlighted();
    if (!above.isEmpty())
        w.Dir1->setPath(above);
    w.Dir1->refresh();
}

void Navigation::cmdRefr_Click()
{
    ProgramState& st = programState();
    // Name, mark and folder are noted now, because the reload below replaces the rows and may
    // change the state they come from.
    const QString name = st.CurrentFileName;
    const bool wasChecked = st.CurrentRowChecked;
    const QString target = w.Dir1->path();

    while (!Testa_CDPronto(*w.platform.volumes, w.Drive1->drive())) {
        if (!driveError(w.Drive1->drive(), true)) {
            w.parkFocus();
            return;
        }
    }

    // A folder deleted or closed since it was listed is reloaded as what is left of it
    // (nothing), but the user hears why.
    if (const int error = target.isEmpty() ? 0 : listingError(target))
        w.platform.dialogs->inform(QStringLiteral("Vardel"), systemError(error) + QStringLiteral(": ") + shownPath(target));

    // With no listed folder the load counts as entering a new folder: it keeps the
    // order on display before reading it back.
    st.CurrentFolder.clear();
    w.Dir1->refresh();
    if (w.Dir1->path() != QDir::cleanPath(target) || target.isEmpty()) {
        if (!w.Dir1->setPath(target))
            w.platform.dialogs->inform(QStringLiteral("Vardel"),
                                       systemError(ENOENT) + QStringLiteral(": ") + shownPath(target));
    } else {
        // refresh() emits no pathChanged(), so the loader has to be called directly, or the files
        // would stay as they were.
        w.fileList->Dir1_Change();
    }

    QCoreApplication::processEvents();
    // The row that was current becomes current again, checked or not, and the panel and
    // the program's current file follow it.
    if (const int row = name.isEmpty() ? 0 : w.rows->rowOf(name); row > 0) {
        // The row is looked up by name because the reload may have moved it; a file that is gone
        // gives 0 and skips all this. Row and mark are set before the selection panel is called,
        // so that it finds them in place.
        w.rows->setCurrentRow(row);
        if (wasChecked)
            w.rows->setChecked(row, true);
        w.selection->ListInput_Click();
    }
    w.ListInput->viewport()->update();
    w.parkFocus();
}

void Navigation::Open_Dropped(const QMimeData* data)
{
    ProgramState& st = programState();
    if (!data)
        return;
    QString v;
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        if (urls.isEmpty())
            return;
        // Only the first of several dropped items is used. A local URL becomes a plain path, any
        // other stays as text.
        v = urls.first().isLocalFile() ? urls.first().toLocalFile() : urls.first().toString();
    } else if (data->hasText()) {
        v = data->text();
        // Dragged text may end with a line break; only its first line counts.
        v = v.section(u'\n', 0, 0).remove(u'\r');
        if (v.startsWith(QLatin1String("FILE:"), Qt::CaseInsensitive))
            v = v.mid(5);
        else if (v.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
            v = QUrl(v).toLocalFile();
    } else {
        return;
    }
    if (v.isEmpty())
        return;

    const QString folder = Split_Folder(v).value_or(QString());
    w.selection->nameCurrentFile(Split_Name(v));
    const QFileInfo info(v);
    if (info.isFile()) {
        // For a file in the folder already listed, naming it above is enough and no folder is
        // opened.
        if (QDir::cleanPath(folder) != st.CurrentFolder) {
            // Set before setPath(), which emits pathChanged() before it returns, so whoever loads
            // the folder on that signal can already read the name. Outside RestartMode it is
            // cleared again, so that it does not reach a later load.
            st.FileToSelect = st.CurrentFileName;
            w.Dir1->setPath(folder.isEmpty() ? QStringLiteral("/") : folder);
            if (!st.RestartMode)
                st.FileToSelect.clear();
        }
        return;
    }
    // A path that does not exist but whose parent folder does also comes in here; setPath() then
    // refuses it and the message carries ENOENT. EACCES is reported when the path exists but would
    // not open.
    if (info.isDir() || (!folder.isEmpty() && QFileInfo(folder).isDir())) {
        WaitCursor busy;
        w.CboURL->setEditText(QString());
        if (QDir::cleanPath(w.Dir1->path()) != QDir::cleanPath(v) && !w.Dir1->setPath(v)) {
            QApplication::restoreOverrideCursor();
            w.platform.dialogs->inform(QStringLiteral("Vardel"), QStringLiteral("Error : ") + systemError(info.exists() ? EACCES : ENOENT));
            return;
        }
        // Run even when the dropped folder was already open, so a drop also reads the files again.
        cmdRefr_Click();
    }
}
