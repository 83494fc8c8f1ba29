// The main window's controllers, each given the controls and helpers it works with (its
// view), never the window itself.
#include "app/ui/main_window.h"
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

// The order of creation matters in two ways. A controller passed with *, such as *runWindow or
// *preview, must already exist at that point. Others are named in a view before they are made, so
// the constructor that receives them must not use them yet; they are there once this method has
// finished.
void frmMain::makeControllers()
{
    EzyID3Pro1 = std::make_unique<TagComponent>();
    gate = std::make_unique<BusyGate>();
    // Evaluated at each call, so it gives the state of that moment. Both tests are needed: a modal
    // dialog blocks input to the window but leaves isEnabled() true, and a window disabled during
    // a job has no modal widget to show for it.
    gate->setWindowBusy([this] { return !isEnabled() || QApplication::activeModalWidget() != nullptr; });
    help_ = std::make_unique<HelpViewer>(this);
    // Navigation and the file list loader refer to each other, so one has to be named before it
    // exists. Here fileList and selection are still to be made, and Navigation may reach for them
    // only after construction.
    navigation = std::make_unique<Navigation>(NavigationView{
        .window = this, .CboURL = CboURL, .Dir1 = Dir1, .Drive1 = Drive1, .ListInput = ListInput,
        .cmdClear = cmdClear, .cmdRefr = cmdRefr, .cmdUp = cmdUp, .fileList = fileList,
        .parkFocus = [this] { parkFocus(); }, .platform = platform, .rows = rows, .selection = selection
    });
    // navigation is ready by now, but ordering and selection follow below, so the loader's
    // constructor has to leave those two alone.
    fileList = std::make_unique<FileListLoader>(FileListView{
        .window = this, .CboURL = CboURL, .CmdPlay = CmdPlay, .Dir1 = Dir1, .Drive1 = Drive1, .LabCount = LabCount,
        .LabStatus = LabStatus, .LabWait = LabWait, .ListInput = ListInput, .ScrPos = ScrPos, .chkAll = chkAll,
        .cmdSort = cmdSort, .cmdTag = cmdTag, .cmdTagSmall = cmdTagSmall, .mnuTag = mnuTag,
        .navigation = navigation, .ordering = ordering, .platform = platform, .rows = rows, .selection = selection
    });
    // restartOn supplies the window that applyRestartRule needs, so the panel hands over only a
    // path.
    selection = std::make_unique<SelectionPanel>(SelectionView{
        .window = this, .CmdPlay = CmdPlay, .DIRPOPUP = DIRPOPUP, .Dir1 = Dir1, .LabCount = LabCount,
        .LabStatus = LabStatus, .ListInput = ListInput, .SFPOPUP = SFPOPUP, .ScrPos = ScrPos,
        .ShaPallino = ShaPallino, .chkAll = chkAll, .cmdDir = cmdDir, .cmdNumera = cmdNumera, .cmdSort = cmdSort,
        .cmdTag = cmdTag, .cmdTagSmall = cmdTagSmall, .imgCover = imgCover, .mnuDirOpen = mnuDirOpen,
        .mnuExpl = mnuExpl, .mnuOrdExt = mnuOrdExt, .mnuPlay = mnuPlay, .mnuTag = mnuTag,
        .parkFocus = [this] { parkFocus(); }, .platform = platform, .rows = rows, .txtAlbum = txtAlbum,
        .txtArtist = txtArtist, .txtComment = txtComment, .txtDat = txtDat, .txtDim = txtDim, .txtFil = txtFil,
        .txtGenre = txtGenre, .txtMore = txtMore, .txtTime = txtTime, .txtTit = txtTit, .txtTrk = txtTrk,
        .txtYea = txtYea, .restartOn = [this](const QString& path) { applyRestartRule(*this, path); }
    });
    // The sort menu is reached through the window: checkSortMenu takes a sort code, and
    // sortMenuEntries asks for the entries anew at each call. The run list and the columns are
    // given the same checkSortMenu, so a change to that method affects all three.
    ordering = std::make_unique<ListOrdering>(OrderingView{
        .window = this, .ListInput = ListInput, .ProgressBar1 = ProgressBar1, .ScrPos = ScrPos,
        .ShaPallino = ShaPallino, .checkSortMenu = [this](const QString& code) { checkSortMenu(code); },
        .cmdMoveBottom = cmdMoveBottom, .cmdMoveDown = cmdMoveDown, .cmdMoveTop = cmdMoveTop,
        .cmdMoveUp = cmdMoveUp, .cmdSort = cmdSort, .rows = rows, .runModal = runModal, .selection = selection,
        .sortMenuEntries = [this] { return sortMenuEntries(); }
    });
    // shownNames is worked out when the exporter calls it, so it follows the filter as it stands
    // then: nullopt without an active filter, otherwise the names of the shown rows. Calling
    // setEnabled with false disables the whole window, which also makes the gate's busy test true.
    exporter = std::make_unique<CsvExportController>(ExportView{
        .window = this, .LabStatus = LabStatus, .ProgressBar1 = ProgressBar1, .ShaPallino = ShaPallino,
        .parkFocus = [this] { parkFocus(); }, .platform = platform, .runModal = runModal,
        .setEnabled = [this](bool enabled) { setEnabled(enabled); },
        .shownNames = [this] { return shownFileNames(); }
    });
    search = std::make_unique<FileSearchController>(SearchView{
        .window = this, .Dir1 = Dir1, .ListInput = ListInput, .parkFocus = [this] { parkFocus(); },
        .platform = platform, .rows = rows, .runModal = runModal, .selection = selection
    });
    // holders is named here but made near the end of this method, because it needs the preview
    // player. The run window must therefore not touch it while being constructed.
    runWindow = std::make_unique<MainRunWindow>(RunWindowView{
        .window = this, .CboURL = CboURL, .Dir1 = Dir1, .Drive1 = Drive1, .FraPlayer = FraPlayer,
        .LabStatus = LabStatus, .LabWait = LabWait, .ListInput = ListInput, .ProgressBar1 = ProgressBar1,
        .ShaPallino = ShaPallino, .chkAll = chkAll, .cmdAbout = cmdAbout, .cmdClear = cmdClear, .cmdDir = cmdDir,
        .cmdHalt = cmdHalt, .cmdHelp = cmdHelp, .cmdNumera = cmdNumera, .cmdRefr = cmdRefr, .cmdSort = cmdSort,
        .cmdTag = cmdTag, .cmdUndo = cmdUndo, .cmdUp = cmdUp, .holders = holders, .platform = platform,
        
    });
    runList = std::make_unique<MainRunList>(RunListView{
        .ListInput = ListInput, .checkSortMenu = [this](const QString& code) { checkSortMenu(code); },
        .chkAll = chkAll, .navigation = navigation, .rows = rows, .selection = selection
    });
    // Looks up runModal in the window at each call instead of taking a copy now, and gives the
    // runs below a plain function that accepts a QDialog.
    const auto modal = [this](QDialog& d) { return runModal(d); };
    // The three runs share one run window, which is dereferenced here and so has to be made first.
    // The tag and numbering runs also get modal for their dialogs; the undo run is given none.
    tagRun = std::make_unique<TagRun>(platform, *runWindow, modal, this);
    undo = std::make_unique<UndoRun>(platform, *runWindow);
    numbering = std::make_unique<NumberingRun>(platform, *runWindow, modal, this);
    renamer = std::make_unique<SingleFileRename>(RenameView{
        .ListInput = ListInput, .cmdUndo = cmdUndo, .gate = gate, .holders = holders, .navigation = navigation,
        .platform = platform, .rows = rows, .selection = selection
    });
    // undoAvailable can only switch cmdUndo on; this view offers no way to switch it off. holders
    // is again named ahead of its creation.
    fileCommands = std::make_unique<FileCommands>(FileCommandsView{
        .Dir1 = Dir1, .gate = gate, .holders = holders, .navigation = navigation,
        .parkFocus = [this] { parkFocus(); }, .platform = platform, .rows = rows,
        .selection = selection, .undoAvailable = [this] { cmdUndo->setEnabled(true); }
    });
    preview = std::make_unique<PreviewPlayer>(PreviewView{
        .window = this, .CmdPlay = CmdPlay, .FraPlayer = FraPlayer, .LabMusic = LabMusic, .ListInput = ListInput,
        .MediaPlayer1 = MediaPlayer1, .cmdStop = cmdStop, .mnuPlay = mnuPlay, .mnuStop = mnuStop,
        .parkFocus = [this] { parkFocus(); }, .platform = platform, .selection = selection, .txtPlay = txtPlay
    });
    // Built from the preview player and the tag component, both dereferenced, so it cannot move
    // above either. The run window, the renamer and the file commands were given holders earlier
    // and can use it from here on.
    holders = std::make_unique<WindowFileHolders>(*preview, *EzyID3Pro1);
    // Until this call there is no filter, and shownFileNames answers nullopt.
    makeListViewControllers();
    links = new SiblingLinks(LinksView{
        .window = this, .ImageAud = ImageAud, .ImageMid = ImageMid, .LabAud = LabAud, .LabMid = LabMid,
        .platform = platform, .preview = preview
    });
}
