#include "app/ui/startup.h"

#include "edit/ui/undo_run.h"

#include "common/busy_gate.h"
#include "app/command_line.h"
#include "common/message_catalogue.h"
#include "common/program_files.h"
#include "common/program_state.h"
#include "common/settings_store.h"
#include "app/ui/language_choice.h"
#include "app/ui/main_window.h"
#include "common/ui/interface_texts.h"
#include "app/ui/qt_language.h"
#include "app/window_placement.h"
#include "browse/drives.h"
#include "browse/ui/drive_list_box.h"
#include "browse/ui/file_list_loader.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "browse/ui/navigation.h"
#include "browse/ui/selection_panel.h"
#include "app/ui/shutdown.h"
#include "browse/path_split.h"
#include "order/sort_codes.h"
#include "order/ui/list_ordering.h"
#include "platform/name_journal.h"
#include "platform/native_path.h"
#include "tags/write_journal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString UserDef = QStringLiteral("UserDef");

std::optional<QRect> primaryWorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

std::optional<QRect> screenWorkArea(const QString& name)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen->availableGeometry();
    return std::nullopt;
}

void setWebPages(ProgramState& st)
{
    const QString s = QString::fromLatin1(MakerSite);
    if (st.LanguageCode == QLatin1String("EN")) {
        st.HomePage = s;
        st.ConverterPage = s + QStringLiteral("/brambleshore.htm");
        st.JukeboxPage = s + QStringLiteral("/quandervox.htm");
    } else {
        st.HomePage = s + QStringLiteral("/default_") + st.LanguageCode + QStringLiteral(".htm");
        st.ConverterPage = s + QStringLiteral("/brambleshore_") + st.LanguageCode + QStringLiteral(".htm");
        st.JukeboxPage = s + QStringLiteral("/quandervox_") + st.LanguageCode + QStringLiteral(".htm");
    }
}

// A folder on a removable optical disc or a network share is not reopened at start-up.
bool reopenable(const QList<Volume>& volumes, const QString& folder)
{
    const std::optional<Volume> v = volumeOf(volumes, folder);
    return !(v && (v->optical || v->network));
}

// The stored sort code; a text that is none of the twelve codes reads as the name order.
// So does an empty one, which earlier versions stored after a start with a path.
QString storedSortCode()
{
    const QString code = Get_Setting(UserDef, QStringLiteral("swOrd"), QStringLiteral("A"));
    return isSortCode(code) ? code : QStringLiteral("A");
}

} // namespace

std::unique_ptr<frmMain> startVardel(const QString& commandLine, Platform& platform, const StartOptions& options)
{
    ProgramState& st = programState();

    // 1. One copy at a time: the copy that runs comes to the front, as a desktop program
    // does when it is started again, and opens the path this one was given. A copy
    // started by the restart rule takes over from the one that is ending.
    const bool restart = commandLine.endsWith(QLatin1String(RestartMarker));
    if (platform.instanceGuard->anotherCopyRunning()) {
        if (commandLine.isEmpty()) {
            platform.instanceGuard->activateRunningCopy();
            return nullptr;
        }
        const QString path = parseCommandLine(commandLine, QDir::currentPath()).path;
        if (!restart && !pathExists(path)) {
            platform.dialogs->inform(QStringLiteral("Vardel"),
                                     Get_Message(20101, QStringLiteral("This path does not exist:")) + u' ' + shownPath(path),
                                     DialogService::Icon::Warning);
            platform.instanceGuard->activateRunningCopy();
            return nullptr;
        }
        if (!restart && platform.instanceGuard->handOver(path))
            return nullptr;
        platform.instanceGuard->takeOverWhenFree();
    }

    auto w = std::make_unique<frmMain>(platform);
    if (options.runModal)
        w->runModal = options.runModal;
    if (options.endProcess)
        w->endProcess = options.endProcess;

    // 2. to 4. Logo and placement.
    w->ImgLogo->setPixmap(w->windowIcon().pixmap(48, 48));
    // The window opens on the screen it was closed on, at the size it had there.
    const StoredWindow stored = loadStoredWindow();
    std::optional<QRect> area;
    if (!stored.screen.isEmpty())
        area = options.screenWorkArea ? options.screenWorkArea(stored.screen) : screenWorkArea(stored.screen);
    if (!area)
        area = options.workArea ? options.workArea() : primaryWorkArea();
    if (!area)
        platform.dialogs->inform(QStringLiteral("Vardel"), QStringLiteral("Call to SystemParametersInfo failed."));
    w->resize(openingSize(stored.size, w->designSize(), area.value_or(QRect()).size()));
    const QPoint position = placeWindow(area.value_or(QRect(0, 0, 0, 0)), w->size());

    // 5. to 8. Program folder, language, catalogue, help.
    const QString exeFolder = options.executableFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                 : options.executableFolder;
    st.ProgramFolder = programFolderOf(exeFolder);
    st.LanguageCode = Get_Setting(UserDef, QStringLiteral("Language"));
    if (!st.LanguageCode.isEmpty())
        formHelpNames();
    else
        Choose_Language(w->runModal);
    st.MessageSection = messageSectionFor(st.LanguageCode);
    followQtLanguage(st.LanguageCode);
    st.MessageFile = programDataFile(st.ProgramFolder, QStringLiteral("PRMSG"));
    w->helpContextId = 101;

    // 9. and 10.
    w->move(position);
    w->setWindowTitle(QStringLiteral(" Vardel"));
    const QList<Volume> volumes = platform.volumes->volumes();
    const std::optional<Volume> programVolume = volumeOf(volumes, st.ProgramFolder);
    st.FallbackDrive = programVolume ? programVolume->rootPath : QStringLiteral("/");

    // 11. A sound output is asked for when a file is played (Play says when there is
    // none): a tag editor runs without one.

    // 12. and 13.
    setWebPages(st);
    std::optional<StartRequest> request;
    if (!commandLine.isEmpty()) {
        request = parseCommandLine(commandLine, QDir::currentPath());
        if (!pathExists(request->path)) {
            // Nothing to open there: say so, then start as without a path.
            QApplication::restoreOverrideCursor();
            platform.dialogs->inform(QStringLiteral("Vardel"),
                                     Get_Message(20101, QStringLiteral("This path does not exist:")) + u' '
                                         + shownPath(request->path),
                                     DialogService::Icon::Warning);
            request.reset();
        }
    }
    if (!request) {
        st.CurrentFolder = Get_Setting(UserDef, QStringLiteral("Path"), defaultStartFolder());
        st.SortCode = storedSortCode();
        w->checkSortMenu(st.SortCode == QLatin1String("F") ? QString() : st.SortCode);
        Delete_Setting(UserDef, QStringLiteral("Path"));
        if (!reopenable(volumes, st.CurrentFolder))
            st.CurrentFolder = st.FallbackDrive;
        QCoreApplication::processEvents();
    } else {
        st.CurrentFolder = request->folder;
        st.FileToSelect = request->fileToSelect;
        st.RestartMode = request->restartMode;
        // A copy that takes over after a failed read keeps the order of the copy it
        // replaces; any other command line starts without one.
        st.SortCode = request->restartMode ? storedSortCode() : QString();
        if (request->restartMode)
            w->checkSortMenu(st.SortCode == QLatin1String("F") ? QString() : st.SortCode);
    }

    // 14. to 16.
    Apply_Texts(*w);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    st.Edit.ComposeNames = Get_Setting_Bool(UserDef, QStringLiteral("OptParName"), false);
    st.SwTips = Get_Setting_Bool(UserDef, QStringLiteral("SWTIPS"), true);
    Apply_Tooltips(*w, st.SwTips);

    // Files a tag write or a renaming killed half-way left behind are put back before
    // any is listed.
    recoverInterruptedWrites();
    finishInterruptedRenames(writeJournalFolder());

    // 17. and 18.
    // A folder that cannot be entered is reported when the folder list tries it.
    if (QDir::cleanPath(st.CurrentFolder) != QDir::cleanPath(exeFolder)) {
        [[maybe_unused]] const int entered = ::chdir(nativePath(st.CurrentFolder).constData());
    }
    w->navigation->Carica_URL();

    // 19. From here a failing step is skipped.
    const QString tempFolder = temporaryFilesFolder();
    st.PlayTempFile = tempFolder + QStringLiteral("/~Tmp_play.mp3");
    st.ReadTempFile = tempFolder + QStringLiteral("/~Tmp_read1.mp3");
    w->navigation->showPathInBox(st.CurrentFolder);
    w->cmdAbout->setToolTip(u' ' + Get_Message(311, QStringLiteral("About")) + u' ');
    st.SaveFolder = Get_Setting(UserDef, QStringLiteral("savDir"), st.CurrentFolder);
    w->Drive1->setDrive(st.CurrentFolder);
    st.UndoTable.reset();
    // Runs of earlier sessions and of vardel-cli wait in the history.
    w->cmdUndo->setEnabled(UndoRun::anythingToUndo());
    st.EventsEnabled = true;

    // 26. The first folder: its change handling loads and orders the list. A stored
    // folder that no longer exists gives way to the usual start folder.
    struct stat folder {};
    if (::stat(nativePath(st.CurrentFolder).constData(), &folder) != 0 || !S_ISDIR(folder.st_mode))
        st.CurrentFolder = defaultStartFolder();
    if (QDir::cleanPath(w->Dir1->path()) == QDir::cleanPath(st.CurrentFolder))
        w->fileList->Dir1_Change();
    else if (!w->Dir1->setPath(st.CurrentFolder))
        w->fileList->Dir1_Change();
    QCoreApplication::processEvents();

    // 27.
    if (st.SortCode == QLatin1String("F")) {
        w->mnuOrdFree->setChecked(true);
        w->ordering->Carica_Ordine(Get_Setting(UserDef, QStringLiteral("OrdFile")));
    } else {
        w->mnuOrdFree->setChecked(false);
    }

    // A later start without a path brings this window to the front; one with a path
    // hands it over, and this window opens it.
    const auto toFront = [](frmMain& window) {
        if (window.isMinimized())
            window.showNormal();
        window.raise();
        window.activateWindow();
    };
    platform.instanceGuard->onActivationRequest([window = QPointer<frmMain>(w.get()), toFront] {
        if (window)
            toFront(*window);
    });
    // A path that comes while the window is busy (events off, a run, a box or dialog
    // open) is held and opened once it is free, never dropped.
    platform.instanceGuard->onOpenRequest([window = QPointer<frmMain>(w.get()), toFront](const QString& path) {
        if (!window)
            return;
        window->gate->whenFree([window, path, toFront] {
            if (!window)
                return;
            openHandedPath(*window, path);
            toFront(*window);
        });
    });

    // A file that could not be read during the start handed over to a fresh copy
    // (the restart rule): this copy ends here, with no window, before its event loop.
    if (w->hasEnded())
        return nullptr;

    // 28. and 29.
    if (stored.maximized)
        w->showMaximized();
    else
        w->show();
    st.EventsEnabled = true;
    QApplication::restoreOverrideCursor();

    // The files a file manager handed over together are checked, ready for a run.
    for (const QString& name : options.filesToCheck)
        if (const int row = w->rows->rowOf(name); row > 0)
            w->rows->setChecked(row, true);

    // 30. and 31.
    if (!st.FileToSelect.isEmpty())
        w->selection->selectRestartedFile();
    if (w->hasEnded())
        return nullptr;
    return w;
}

void openHandedPath(frmMain& w, const QString& path)
{
    ProgramState& st = programState();
    // Nothing is opened while the program is busy with a run of its own.
    if (!st.EventsEnabled || !w.isEnabled() || !pathExists(path))
        return;
    const StartRequest request = parseCommandLine(path, QDir::currentPath());
    const QString name = request.fileToSelect.isEmpty() && !request.folder.isEmpty() && request.folder != request.path
        ? Split_Name(request.path)
        : request.fileToSelect;
    if (QDir::cleanPath(request.folder) != QDir::cleanPath(st.CurrentFolder)) {
        st.FileToSelect = name;
        w.Dir1->setPath(request.folder);
        st.FileToSelect.clear();
    } else if (const int row = name.isEmpty() ? 0 : w.rows->rowOf(name); row > 0) {
        w.rows->setFocusedRow(row);
        w.selection->ListInput_Click();
    }
    w.ListInput->setFocus();
}

void applyRestartRule(frmMain& window, const QString& filePath)
{
    // The fresh copy continues this session: it finds the order and the settings a normal
    // close would have left.
    runShutdown(window);
    // The path is its own argument; joined with the marker it is the new command line.
    window.platform.processes->startDetached(QCoreApplication::applicationFilePath(),
                                             {filePath, QString::fromLatin1(RestartMarker).trimmed()});
    window.endWithoutShutdown();
}
