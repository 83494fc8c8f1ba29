#pragma once

#include "platform/platform.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTimer;
class QTreeView;
class DriveListBox;
class FolderListBox;
class TagComponent;
class Navigation;
class FileListLoader;
class FileListRows;
class FileListColumns;
class FileListFilter;
class SelectionPanel;
class ListOrdering;
class HelpViewer;
class WindowGrowth;
class CsvExportController;
class FileSearchController;
class MainRunWindow;
class MainRunList;
class TagRun;
class UndoRun;
class NumberingRun;
class SingleFileRename;
class FileCommands;
class PlayerBar;
class PreviewPlayer;
class SiblingLinks;
class BusyGate;
class WindowFileHolders;

// The main window: every control by its object name, the key table, drops and the
// shutdown. What the controls do lives in the controllers of each subsystem.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(Platform& platform);
    ~frmMain() override;

    // The window's design size at the usual font; the smallest size is taller when the
    // font needs it (designSize()).
    static constexpr QSize DesignSize{780, 560};
    QSize designSize() const { return designSize_; }

    Platform& platform;

    // Runs one of the program's own modal dialogs; tests replace it to answer them.
    std::function<int(QDialog&)> runModal;
    // Ends the process: the running program quits its event loop; tests record it.
    std::function<void()> endProcess;

    // Header and batch buttons.
    QLabel* ImgLogo;
    QLabel* Label5;
    QLabel* LabTag;
    QPushButton* cmdTag;
    QPushButton* cmdNumera;
    QPushButton* cmdSort;
    QPushButton* cmdUndo;
    QPushButton* cmdHistory;
    QPushButton* cmdHalt;
    QLabel* LabMid;
    QLabel* ImageMid;
    QLabel* LabAud;
    QLabel* ImageAud;
    QPushButton* cmdSearch;
    QPushButton* cmdExp;
    QPushButton* cmdHelp;
    QPushButton* cmdAbout;
    QPushButton* cmdPrefs;
    QPushButton* cmdTrucco;

    // Path row, drives and folders.
    QComboBox* CboURL;
    QPushButton* cmdUp;
    QPushButton* cmdRefr;
    QPushButton* cmdClear;
    QPushButton* cmdDir;
    DriveListBox* Drive1;
    FolderListBox* Dir1;

    // File list.
    QLabel* LabFondo;
    QLabel* LabWait;
    QTreeView* ListInput;
    QCheckBox* chkAll;
    QLabel* LabCount;
    QPushButton* cmdMoveTop;
    QPushButton* cmdMoveUp;
    QPushButton* cmdMoveDown;
    QPushButton* cmdMoveBottom;
    QScrollBar* ScrPos;
    // The filter box above the list and its count ("12 of 340 files").
    QLineEdit* txtFilter;
    QLabel* LabFilter;

    // Information panel and preview player.
    QGroupBox* FraPlayer;
    QLineEdit* txtFil;
    QLineEdit* txtTit;
    QLineEdit* txtArtist;
    QLineEdit* txtAlbum;
    QLineEdit* txtGenre;
    QLineEdit* txtComment;
    QLineEdit* txtTrk;
    QLineEdit* txtYea;
    QLineEdit* txtTime;
    QLineEdit* txtMore;   // album artist, composer, disc
    QLabel* imgCover;     // the current file's front cover
    QLineEdit* txtDim;
    QLineEdit* txtDat;
    QLineEdit* txtPlay;
    QLabel* LabPlay;
    QLabel* LabMusic;
    QTimer* Timer1;
    PlayerBar* MediaPlayer1;
    QPushButton* CmdPlay;
    // Stop of the preview, beside Play/Pause.
    QPushButton* cmdStop;
    QPushButton* cmdTagSmall;

    // Status area.
    QProgressBar* ProgressBar1;
    QWidget* ShaPallino;
    QLabel* LabStatus;

    // Pop-up menus.
    QMenu* SFPOPUP;
    QAction* mnuTag;
    QAction* mnuPlay;
    QAction* mnuStop;
    QAction* mnuExpl;
    QMenu* mnuOrderMenu;
    QAction* mnuOrder;
    QAction* mnuOrdFree;
    QAction* mnuOrdExt;
    QAction* mnuOrdName;
    QAction* mnuOrdSize;
    QAction* mnuOrdDate;
    QAction* mnuOrdTrk;
    QAction* mnuOrdTitle;
    QAction* mnuOrdAuthor;
    QAction* mnuOrdAlbum;
    QAction* mnuOrdYear;
    QAction* mnuOrdGenre;
    QAction* mnuOrdComm;
    QAction* mnuMove;
    QAction* mnuSave;
    QAction* SFRename;
    QAction* SFDelete;
    QList<QAction*> sfpopupSeparators;
    QMenu* DIRPOPUP;
    QAction* mnuDirOpen;
    QAction* mnuDirExpl;

    // The main window's tag component instance (sorting, releasing files).
    std::unique_ptr<TagComponent> EzyID3Pro1;

    // Holds outside requests (hand-overs, drops) while the window is busy.
    std::unique_ptr<BusyGate> gate;

    // The file list's rows, check marks and current row, asked by every controller.
    std::unique_ptr<FileListRows> rows;

    // The list's columns (choice, tags, header sort) and its filter box.
    std::unique_ptr<FileListColumns> columns;
    std::unique_ptr<FileListFilter> filter;

    // Controllers of the subsystems.
    std::unique_ptr<Navigation> navigation;
    std::unique_ptr<FileListLoader> fileList;
    std::unique_ptr<SelectionPanel> selection;
    std::unique_ptr<ListOrdering> ordering;
    std::unique_ptr<CsvExportController> exporter;
    std::unique_ptr<FileSearchController> search;
    // The window as runs see it, the file list they take their files from, and the runs.
    std::unique_ptr<MainRunWindow> runWindow;
    std::unique_ptr<MainRunList> runList;
    std::unique_ptr<TagRun> tagRun;
    std::unique_ptr<UndoRun> undo;
    std::unique_ptr<NumberingRun> numbering;
    std::unique_ptr<SingleFileRename> renamer;
    // Move to, Copy to, Delete, Explore and the folder list's pop-up.
    std::unique_ptr<FileCommands> fileCommands;
    // Play/Pause, Stop and the release of files before other commands change them.
    std::unique_ptr<PreviewPlayer> preview;
    // The preview and the tag component letting go of a file before it is changed.
    std::unique_ptr<WindowFileHolders> holders;
    // The four links to the sibling programs.
    SiblingLinks* links;

    // Sort menu entries with their codes, in menu order.
    QList<QPair<QAction*, QString>> sortMenuEntries() const;
    // Checks the entry of `code` and clears the others.
    void checkSortMenu(const QString& code);

    // Help context of this window (F1).
    int helpContextId = 101;

    // Actions of the key table and the buttons.
    void cmdUndo_Click();
    void cmdHistory_Click();
    void cmdTag_Click();
    void mnuTag_Click();
    void SFRename_Click();
    void SFDelete_Click();
    void moveTo();
    void copyTo();
    void explore();
    void stopPreview();
    void cmdAbout_Click();
    void cmdPrefs_Click();
    void cmdHelp_Click();
    void showContextHelp();
    // F1 in another window of the program: opens its topic. False for other keys and
    // windows without a topic.
    bool openWindowHelp(const QWidget& window, const QKeyEvent& key);
    void chooseLanguageAgain();
    void focusPathBox();

    // Leaves the focus on the hidden button after a button was used.
    void parkFocus();

    // Closes the window, then ends the process without the shutdown steps.
    void endWithoutShutdown();
    // Whether the window asked for the end of the process; before the event loop runs
    // nothing ends by that ask, so the start-up looks and stops.
    bool hasEnded() const { return ended_; }

    // The shutdown steps followed by Close_Program.
    void runShutdown();
    void Close_Program();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildHeader();
    void buildPathRow();
    void buildList();
    void buildPanel();
    void buildStatus();
    void buildMenus();
    void arrangeGrowth();
    // The size and date columns as wide as their texts and captions need.
    void fitListColumns();
    // Makes the controllers of the subsystems, each on a view of the window.
    void makeControllers();
    void makeListViewControllers();
    // The names of the rows shown while the filter box hides some; none without a filter.
    std::optional<QSet<QString>> shownFileNames() const;
    void connectControls();
    // `target` is the control the key was typed into.
    bool handleKey(QKeyEvent* event, QWidget* target);
    // A printable key that reached the open path history goes to the box's text instead.
    bool forwardTypingToPathBox(QKeyEvent* key);
    // Whether a drop at `position` (window coordinates) lands on the window itself.
    bool opensDropAt(const QPoint& position) const;
    // Opens what was dropped, once the window is free.
    void openDropped(const QMimeData& dropped);
    // While a run goes on, input that could change files or the list is held back: the
    // halt button alone takes clicks and keys.
    bool heldBackDuringRun(QObject* watched, QEvent* event) const;

    std::unique_ptr<HelpViewer> help_;
    const QKeyEvent* lastRoutedKey_ = nullptr;
    quint64 lastRoutedKeyTime_ = 0;
    QPointer<QWidget> lastRoutedKeyTarget_;
    QSet<QObject*> dropTargets_;
    std::unique_ptr<WindowGrowth> growth_;
    QSize designSize_ = DesignSize;
    bool shutdownDone_ = false;
    bool skipShutdown_ = false;
    bool ended_ = false;
};
