/*
 * Builds the main window, connects its controls to the controllers that do the work, and filters
 * the events of the whole application. A key press goes from eventFilter to handleKey, which
 * gathers the current states, asks routeKey for an action and calls the same handlers that the
 * buttons and menus use. While a run is active, input to this window is held back except on the
 * Halt button. Drops are copied and opened once the busy gate is free. Closing runs the shutdown
 * once, guarded by flags that the close paths share.
 */
#include "app/ui/main_window.h"
#include "browse/ui/file_list_filter.h"
#include "browse/ui/file_list_columns.h"
#include "browse/ui/drop_as_copy.h"

#include "app/ui/preferences_window.h"

#include "common/busy_gate.h"
#include "common/interface_text_table.h"
#include "app/key_routing.h"
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "common/help_contexts.h"
#include "app/ui/help_viewer.h"
#include "app/ui/language_choice.h"
#include "common/ui/interface_texts.h"
#include "app/ui/language_follow.h"
#include "app/ui/qt_language.h"
#include "app/ui/panel_box.h"
#include "app/ui/window_growth.h"
#include "app/ui/shutdown.h"
#include "app/ui/startup.h"
#include "browse/date_text.h"
#include "browse/ui/drive_list_box.h"
#include "browse/ui/file_list_loader.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "browse/ui/navigation.h"
#include "browse/ui/selection_panel.h"
#include "browse/ui/shown_name_delegate.h"
#include "export/ui/csv_export_controller.h"
#include "edit/ui/history_window.h"
#include "edit/ui/numbering_run.h"
#include "edit/ui/run_list.h"
#include "edit/ui/run_window.h"
#include "edit/ui/single_file_rename.h"
#include "edit/ui/tag_run.h"
#include "edit/ui/undo_run.h"
#include "fileops/ui/file_commands.h"
#include "fileops/ui/file_holders.h"
#include "fileops/ui/player_bar.h"
#include "fileops/ui/preview_player.h"
#include "shell/ui/about_box.h"
#include "shell/ui/sibling_links.h"
#include "order/ui/list_ordering.h"
#include "search/ui/file_search_controller.h"
#include "tags/tag_component.h"

#include <QApplication>

#include <algorithm>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QHeaderView>
#include <QTreeView>

// The icons are compiled into the UI library; a static library needs its resources
// registered by hand.
static void registerIcons() { Q_INIT_RESOURCE(icons); }


// The order matters: the widgets exist before the controllers are made, and connectControls uses
// both. The minimum size is set a second time because designSize_ is applied only after the growth
// has been arranged.
frmMain::frmMain(Platform& p) : platform(p)
{
    registerIcons();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral(" Vardel"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/vardel.svg")));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    // The design size is the smallest; a larger window gives the lists and the panel room.
    setMinimumSize(DesignSize);
    resize(DesignSize);
    setAcceptDrops(true);

    // Kept as replaceable functions, so a caller can answer dialogs or catch the end of the
    // program without a real modal loop or exit.
    runModal = [](QDialog& d) { return d.exec(); };
    endProcess = [] { QCoreApplication::exit(0); };

    buildHeader();
    buildPathRow();
    buildList();
    buildPanel();
    buildStatus();
    buildMenus();
    arrangeGrowth();
    setMinimumSize(designSize_);
    resize(size().expandedTo(designSize_));

    makeControllers();
    connectControls();

    // Installed on the application, so eventFilter sees the events of every widget in the program
    // and has to check for itself which window one belongs to. It comes last, when the controls
    // that the filter reads exist.
    qApp->installEventFilter(this);
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
}

void frmMain::connectControls()
{
    // Controls that hand drops to the window (the folder list hands them over itself).
    dropTargets_ = {CboURL, CboURL->lineEdit(), Drive1, cmdUp, cmdRefr, cmdHelp, cmdAbout};
    // The cast relies on every entry of the list being a widget. eventFilter looks up the same
    // list to handle drags over these controls in their place.
    for (QObject* o : std::as_const(dropTargets_))
        static_cast<QWidget*>(o)->setAcceptDrops(true);
    // The information panel shows text; a drop there is not a request to open a folder.
    for (QLineEdit* box : FraPlayer->findChildren<QLineEdit*>())
        box->setAcceptDrops(false);

    connect(cmdHelp, &QPushButton::clicked, this, &frmMain::cmdHelp_Click);
    connect(cmdAbout, &QPushButton::clicked, this, &frmMain::cmdAbout_Click);
    connect(cmdPrefs, &QPushButton::clicked, this, &frmMain::cmdPrefs_Click);
    connect(cmdTag, &QPushButton::clicked, this, &frmMain::cmdTag_Click);
    connect(cmdUndo, &QPushButton::clicked, this, &frmMain::cmdUndo_Click);
    connect(cmdHistory, &QPushButton::clicked, this, &frmMain::cmdHistory_Click);
    connect(cmdExp, &QPushButton::clicked, this, [this] { exporter->cmdExp_Click(); });
    // The search window's Tag hands its files to the tag batch.
    search->runTagBatch = [this](const QStringList& paths) {
        // The search window is a window of its own, so heldBackDuringRun does not stop its clicks;
        // this test keeps a second run from starting.
        if (programState().RunActive)
            return;
        // The list of files is a local object and is gone once tagFiles returns.
        PathRunList files(paths, *runList);
        tagRun->tagFiles(files);
    };
    connect(cmdSearch, &QPushButton::clicked, this, [this] { search->cmdSearch_Click(); });
    connect(cmdNumera, &QPushButton::clicked, this, [this] {
        if (cmdNumera->isEnabled())
            numbering->cmdNumera_Click(*runList);
    });
    connect(mnuTag, &QAction::triggered, this, &frmMain::mnuTag_Click);
    connect(cmdTagSmall, &QPushButton::clicked, this, &frmMain::mnuTag_Click);
    connect(mnuDirOpen, &QAction::triggered, this, [this] { fileCommands->mnuDirOpen_Click(); });
    connect(mnuDirExpl, &QAction::triggered, this, [this] { fileCommands->explore(); });
    connect(SFRename, &QAction::triggered, this, &frmMain::SFRename_Click);
    connect(SFDelete, &QAction::triggered, this, &frmMain::SFDelete_Click);
    connect(mnuMove, &QAction::triggered, this, &frmMain::moveTo);
    connect(mnuSave, &QAction::triggered, this, &frmMain::copyTo);
    connect(mnuExpl, &QAction::triggered, this, &frmMain::explore);
}

// Takes the focus off the button just used, so that a later Space does not press it again.
void frmMain::parkFocus() { cmdTrucco->setFocus(); }

void frmMain::cmdUndo_Click()
{
    parkFocus();
    // The Undo button's state is passed along rather than tested here, so the run itself is told
    // whether undoing is allowed.
    undo->cmdUndo_Click(*runList, cmdUndo->isEnabled());
}

void frmMain::cmdHistory_Click()
{
    parkFocus();
    if (programState().RunActive)
        return;
    // The window gets a callback instead of the undo object: the runs picked there are taken back
    // through the same `undo` that the Undo button uses.
    frmHistory box(*platform.dialogs, [this](const QList<HistoryRun>& runs) { undo->takeBack(*runList, runs); }, this);
    runModal(box);
}

void frmMain::cmdTag_Click()
{
    // Tested here as well as in the key table, because this handler can be reached while a run is
    // active.
    if (!cmdTag->isEnabled() || programState().RunActive)
        return;
    parkFocus();
    tagRun->cmdTag_Click(*runList);
    // Read after the run, so it is the selection as the run left it that decides. With no file or
    // one file selected the focus returns to the list; with more it stays parked.
    if (programState().SelectedCount < 2)
        ListInput->setFocus();
}

void frmMain::mnuTag_Click()
{
    // Works on the current file, not on the checked ones, so it needs a file name and follows the
    // small Tag button's state, also when it comes from the menu.
    if (programState().CurrentFileName.isEmpty() || !cmdTagSmall->isEnabled() || programState().RunActive)
        return;
    tagRun->mnuTag_Click(*runList);
    ListInput->setFocus();
}

void frmMain::SFRename_Click() { renamer->SFRename_Click(); }
void frmMain::SFDelete_Click() { fileCommands->SFDelete_Click(); }
void frmMain::moveTo() { fileCommands->mnuMove_Click(); }
void frmMain::copyTo() { fileCommands->mnuSave_Click(); }
void frmMain::explore() { fileCommands->explore(); }

void frmMain::stopPreview() { preview->stopPreview(); }

void frmMain::cmdAbout_Click()
{
    parkFocus();
    TechCre box(*platform.shell, *platform.dialogs, ImgLogo->pixmap(), this);
    // Has to be set before runModal, which by default returns only when the box has closed.
    box.showHelp = [this](int contextId) { help_->showTopic(contextId); };
    runModal(box);
}

void frmMain::cmdPrefs_Click()
{
    parkFocus();
    frmPreferences box(this);
    runModal(box);
}

void frmMain::cmdHelp_Click()
{
    parkFocus();
    help_->showContents();
}

void frmMain::showContextHelp() { help_->showTopic(helpContextId); }

// Gives the other windows their F1 help. True means that the key is used up; a window whose name
// has no help topic (number 0) returns false and keeps its F1. Unlike F1 in the main window, which
// matches with any modifiers, this wants the key alone.
bool frmMain::openWindowHelp(const QWidget& window, const QKeyEvent& key)
{
    if (key.key() != Qt::Key_F1 || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const int contextId = helpContextOf(window.objectName());
    if (contextId == 0)
        return false;
    help_->showTopic(contextId);
    return true;
}

// Choose_Language comes first because every later step reads the new code or texts. This window's
// fixed texts are replaced before the selection panel writes its own again, and the other windows
// follow last.
void frmMain::chooseLanguageAgain()
{
    Choose_Language(runModal);
    followQtLanguage(programState().LanguageCode);
    Apply_Texts(*this);
    Apply_Tooltips(*this, programState().SwTips);
    selection->showTextsAgain();
    // Every other window follows at once, also one kept while hidden (the Search window).
    followLanguageInEveryWindow(*this, programState().SwTips);
}

void frmMain::focusPathBox() { CboURL->setFocus(); }

// Carries out the action for a key typed into `target`. The result goes back to Qt through
// eventFilter: true means that the control never sees the key, false lets it travel on after the
// action. The states are read before the action runs, so what the action changes counts only from
// the next key.
bool frmMain::handleKey(QKeyEvent* event, QWidget* target)
{
    const ProgramState& st = programState();
    KeyContext context;
    context.undoEnabled = cmdUndo->isEnabled();
    context.tagEnabled = cmdTag->isEnabled();
    context.refreshEnabled = cmdRefr->isEnabled();
    context.previewHoldsFile = preview->holdsFile();
    context.eventsEnabled = st.EventsEnabled;
    context.playEnabled = CmdPlay->isEnabled();
    context.filterTyped = !txtFilter->text().isEmpty();
    // Compares the widget that received the key, not the current focus.
    context.filterFocused = target == txtFilter;
    const KeyRoute route = routeKey(event->key(), event->modifiers(), context);

    switch (route.action) {
    case KeyAction::None: break;
    case KeyAction::Undo: cmdUndo_Click(); break;
    case KeyAction::History: cmdHistory_Click(); break;
    case KeyAction::Close: close(); break;
    case KeyAction::StopPreview: stopPreview(); break;
    case KeyAction::OpenPathBox:
        // Runs before the focus test below, which therefore sees the focus as this call left it.
        navigation->enterPressed();
        // The path box would open its text a second time on the same key.
        if (CboURL->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == CboURL)
            return true;
        break;
    case KeyAction::ChooseLanguage: chooseLanguageAgain(); break;
    case KeyAction::Rename: SFRename_Click(); break;
    case KeyAction::Tag: cmdTag_Click(); break;
    case KeyAction::Delete: SFDelete_Click(); break;
    case KeyAction::Refresh: navigation->cmdRefr_Click(); break;
    case KeyAction::MoveTo: moveTo(); break;
    case KeyAction::CopyTo: copyTo(); break;
    case KeyAction::Explore: explore(); break;
    case KeyAction::FocusPathBox: {
        // In the path box F4 would open the drop-down, whose type-ahead would then take
        // the typed path; in the drive list it would open the list of drives.
        const bool inComboBox = target == CboURL || CboURL->isAncestorOf(target) || target == Drive1
                                || Drive1->isAncestorOf(target);
        focusPathBox();
        if (inComboBox)
            return true;
        break;
    }
    case KeyAction::About: cmdAbout_Click(); break;
    case KeyAction::Preferences: cmdPrefs_Click(); break;
    case KeyAction::ContextHelp: showContextHelp(); break;
    case KeyAction::PlayPause: preview->playPause(); break;
    case KeyAction::FocusFilter: filter->focus(); break;
    case KeyAction::ClearFilter: filter->clear(); break;
    }
    // None may still be swallowed, as with Ctrl+Z while Undo is disabled.
    return route.swallowed;
}

// Decides whether an event must be dropped because a run is active. Only input events are held
// back; painting, timers and the rest pass, so the window keeps redrawing while the run works.
bool frmMain::heldBackDuringRun(QObject* watched, QEvent* event) const
{
    if (!programState().RunActive)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // The program's own dialogs (a question a run asks) answer as usual.
    if (!w || w->window() != this)
        return false;
    // The Halt button keeps its input so that the run can be stopped. Keys pressed on it still
    // pass through the key table, and cmdTag_Click and cmdHistory_Click therefore test RunActive
    // again.
    return w != cmdHalt;
}

// True drops the event, false passes it on to its receiver. The hold during a run is tested first,
// so nothing below can start an action from an event that should be held back.
bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (heldBackDuringRun(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(watched);
        // The open drop-down of a combo box is a window of its own. It has to be handled before
        // the window tests below, which would let its keys go by.
        if (w && CboURL->view() && (w == CboURL->view() || CboURL->view()->isAncestorOf(w))
            && forwardTypingToPathBox(static_cast<QKeyEvent*>(event)))
            return true;
        // F1 in one of the program's other windows opens that window's help topic.
        if (w && w->window() != this && openWindowHelp(*w->window(), *static_cast<QKeyEvent*>(event)))
            return true;
        // Every key typed anywhere in this window passes the key table first.
        if (!w || w->window() != this)
            break;
        // A key the focused control ignores travels on to its parents: act on it once.
        auto* key = static_cast<QKeyEvent*>(event);
        // The same event object is offered to each parent in turn, and this filter sees it every
        // time. A key ignored by the path box's edit line comes back for the box and then for the
        // window, and is routed only the first time. The address alone is not enough, since a
        // later event can reuse it, hence the time and the ancestor test. isAncestorOf is false
        // for the widget itself, so a new key on the same control is routed again.
        if (key == lastRoutedKey_ && key->timestamp() == lastRoutedKeyTime_ && lastRoutedKeyTarget_
            && w->isAncestorOf(lastRoutedKeyTarget_))
            break;
        lastRoutedKey_ = key;
        lastRoutedKeyTime_ = key->timestamp();
        lastRoutedKeyTarget_ = w;
        return handleKey(key, w);
    }
    case QEvent::ToolTip: {
        // Tooltips follow the user's preference.
        auto* w = qobject_cast<QWidget*>(watched);
        // A property that was never set reads as false and so hides the tips. Other windows are
        // not affected.
        if (w && w->window() == this && !property("showToolTips").toBool())
            return true;
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (dropTargets_.contains(watched)) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Returning true keeps the control from judging the drag itself. Data with neither
            // addresses nor text falls through to the control.
            if (drag->mimeData()->hasUrls() || drag->mimeData()->hasText()) {
                acceptAsCopy(*drag);
                return true;
            }
        }
        break;
    case QEvent::Drop:
        if (dropTargets_.contains(watched)) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (acceptAsCopy(*drop))
                openDropped(*drop->mimeData());
            // Used up even when it was not accepted, otherwise the path box would insert the
            // dropped text by itself.
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool frmMain::forwardTypingToPathBox(QKeyEvent* key)
{
    // Text typed while the path history is open edits the box, as it does while the list
    // is closed; the list's own type-ahead would pick an entry instead.
    if (key->text().isEmpty() || !key->text().at(0).isPrint()
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Closing the list would put its current entry into the box.
    QLineEdit* box = CboURL->lineEdit();
    // Text, cursor and selection are saved before the list closes, since closing can overwrite all
    // three.
    const QString typed = box->text();
    const int cursor = box->cursorPosition();
    const int selectionStart = box->selectionStart();
    const int selectionLength = box->selectionLength();
    CboURL->hidePopup();
    if (box->text() != typed) {
        // The flag is up only while the saved text is put back, and then returns to its earlier
        // value instead of false, so code that had already raised it is not disturbed.
        const bool wasCompleting = navigation->AutoCompleting;
        navigation->AutoCompleting = true;
        box->setText(typed);
        navigation->AutoCompleting = wasCompleting;
    }
    // selectionStart() is -1 when nothing is selected. A selection is restored so that the typed
    // character replaces it, as it would in the box itself; setSelection also places the cursor.
    if (selectionStart >= 0)
        box->setSelection(selectionStart, selectionLength);
    else
        box->setCursorPosition(cursor);
    box->setFocus();
    // A copy goes to the edit line, and the original, meant for the list, is dropped by returning
    // true. The copy passes eventFilter again, this time as an ordinary key of the main window.
    QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
    QCoreApplication::sendEvent(CboURL->lineEdit(), &copy);
    return true;
}

bool frmMain::opensDropAt(const QPoint& position) const
{
    // The window's own surface and its captions take drops; a control that is no drop
    // target (a panel box, the file list) passes them on to the window but must not open
    // them.
    const QWidget* under = childAt(position);
    // No child at the point means bare window surface. A label counts only when it sits directly
    // on the window; one inside a panel box does not.
    return !under || (qobject_cast<const QLabel*>(under) && under->parentWidget() == this);
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if ((event->mimeData()->hasUrls() || event->mimeData()->hasText()) && opensDropAt(event->position().toPoint()))
        acceptAsCopy(*event);
    else
        event->ignore();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event)
{
    // Only the place is tested: Qt sends moves to a widget that accepted the enter, where the kind
    // of data was checked. Ignoring a move refuses that spot while the drag goes on.
    if (opensDropAt(event->position().toPoint()))
        acceptAsCopy(*event);
    else
        event->ignore();
}

void frmMain::dropEvent(QDropEvent* event)
{
    // Tested again, because the drop is judged by the point where it lands.
    if (!opensDropAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    if (acceptAsCopy(*event))
        openDropped(*event->mimeData());
}

void frmMain::openDropped(const QMimeData& dropped)
{
    // The drag's data lives only as long as the drop: a drop held until the window is
    // free keeps a copy of what it needs.
    auto kept = std::make_shared<QMimeData>();
    // Only addresses and text are copied; other formats of the drag are not available to
    // Open_Dropped.
    if (dropped.hasUrls())
        kept->setUrls(dropped.urls());
    if (dropped.hasText())
        kept->setText(dropped.text());
    // The lambda shares ownership of the copy, so it lives until the gate has run and released the
    // call.
    gate->whenFree([this, kept] { navigation->Open_Dropped(kept.get()); });
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The flags keep the shutdown from running again when a close event arrives after it, or after
    // endWithoutShutdown.
    if (!skipShutdown_ && !shutdownDone_)
        runShutdown();
    event->accept();
}

void frmMain::runShutdown()
{
    if (shutdownDone_)
        return;
    // Set before the work starts: a close event that arrives during the shutdown then finds it
    // done and does not start it again.
    shutdownDone_ = true;
    ::runShutdown(*this);
    Close_Program();
}

void frmMain::Close_Program()
{
    ::closeProgram(*this);
    // Set before endProcess, so code that runs from there already sees the program as ended.
    ended_ = true;
    endProcess();
}

void frmMain::endWithoutShutdown()
{
    // Comes first, so that a close event from here on skips the shutdown. Neither ::runShutdown
    // nor ::closeProgram is called on this path.
    skipShutdown_ = true;
    hide();
    ended_ = true;
    endProcess();
}
