/*
 * Lets the user search for files by name and tag, lists the files found and acts on them.
 * cmdSearch_Click() does the whole run in one call; its hooks let events through, so Halt, closing
 * and the shortcuts can arrive in the middle. running_ keeps a second run or a tag batch from
 * starting then, and ScanHalt asks the current run to end. Closing a visible window only hides it,
 * so its rows are still there when it is shown again. ResultName and ResultFolder hold the file
 * that the commands fall back on when no row is checked.
 */
#include "search/ui/search_window.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "common/settings_store.h"
#include "common/ui/interface_texts.h"
#include "browse/date_text.h"
#include "browse/folder_scan.h"
#include "browse/format_size.h"
#include "browse/path_history.h"
#include "browse/info_panel_texts.h"
#include "browse/path_split.h"
#include "browse/typed_folder.h"
#include "browse/ui/shown_name_delegate.h"
#include "platform/native_path.h"
#include "platform/platform.h"
#include "search/search_run.h"
#include "tags/ui/genre_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {
const QString SearchSection = QStringLiteral("SearchURL");
// In column 0: "KEY" and the file's 1-based place in the scan, "KEY12" for the twelfth file.
constexpr int KeyRole = Qt::UserRole;
// The size and the times a row shows as texts, kept to compose them again.
constexpr int ValueRole = Qt::UserRole + 1;

QString m(int n, const char* english) { return Get_Message(n, QString::fromUtf8(english)); }

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    return l;
}

QLineEdit* field(QWidget* parent, const char* name, const QRect& r)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(r);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    // Push buttons in a dialog are auto-default, so Enter in a text field would otherwise click
    // one of them.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// The controls must exist before their texts are applied and their signals connected, and the
// folder must be in the edit field before loadHistory(), which carries that text over while it
// refills the box.
frmFileSearch::frmFileSearch(Platform& platform, const QString& currentFolder, QWidget* parent)
    : QDialog(parent), platform_(platform)
{
    setObjectName(QStringLiteral("frmFileSearch"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setModal(true);
    build();
    Apply_Texts(*this);
    connectControls();
    // 11640 x 7980 twips.
    resize(776, 532);
    setMinimumSize(560, 360);
    CboURL->setEditText(shownPath(currentFolder));
    Fill_Genre_List(cboGenre);
    // No entry is current at first, so the genre asks nothing until one is picked or typed.
    cboGenre->setCurrentIndex(-1);
    loadHistory();
    setCriteriaLook(false);
}

frmFileSearch::~frmFileSearch() { ScanHalt = true; }

// Places the controls at fixed pixels for a width of 776; resizeEvent() later stretches the panel,
// the list, the status bar and the two long fields.
void frmFileSearch::build()
{
    // The search panel: the top 3225 twips.
    frmSearch = new QWidget(this);
    frmSearch->setObjectName(QStringLiteral("frmSearch"));
    frmSearch->setGeometry(0, 0, 776, 215);

    // A picture above its caption, as the Tag button below has room for beside it.
    cmdSearch = new QToolButton(frmSearch);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setText(QStringLiteral("&Search"));
    cmdSearch->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    cmdSearch->setGeometry(4, 6, 56, 48);
    cmdSearch->setIcon(QIcon::fromTheme(QStringLiteral("system-search"), QIcon(QStringLiteral(":/icons/search.svg"))));
    // Lies exactly over cmdSearch, so one of them is hidden when the other is to be used.
    cmdHalt = button(frmSearch, "cmdHalt", QString(), {4, 6, 56, 48});
    cmdHalt->setIcon(QIcon::fromTheme(QStringLiteral("process-stop"), QIcon(QStringLiteral(":/icons/halt.svg"))));
    cmdHalt->hide();
    lblSearchFor = label(frmSearch, "lblSearchFor", QStringLiteral("Files Named:"), {64, 8, 90, 22});
    txtFileSpec = field(frmSearch, "txtFileSpec", {156, 6, 616, 24});
    txtFileSpec->setText(QStringLiteral("*.mp3"));
    lblLookIn = label(frmSearch, "lblLookIn", QStringLiteral("Look In:"), {64, 34, 90, 22});
    CboURL = new QComboBox(frmSearch);
    CboURL->setObjectName(QStringLiteral("CboURL"));
    CboURL->setEditable(true);
    CboURL->setInsertPolicy(QComboBox::NoInsert);
    CboURL->setMaxVisibleItems(20);
    CboURL->setGeometry(156, 32, 616, 24);
    cmdBrowse = button(frmSearch, "cmdBrowse", QStringLiteral("&Browse"), {156, 60, 96, 26});
    cmdBrowse->setIcon(QIcon::fromTheme(QStringLiteral("folder-open"), QIcon(QStringLiteral(":/icons/explore.svg"))));
    chkSubDirs = new QCheckBox(QStringLiteral("Search In Subdirectories"), frmSearch);
    chkSubDirs->setObjectName(QStringLiteral("chkSubDirs"));
    chkSubDirs->setGeometry(266, 62, 300, 22);
    chkSubDirs->setChecked(true);
    chkTag = new QCheckBox(QStringLiteral("Only files whose Tag contains :"), frmSearch);
    chkTag->setObjectName(QStringLiteral("chkTag"));
    chkTag->setGeometry(64, 88, 400, 22);

    FraConv = new QGroupBox(frmSearch);
    FraConv->setObjectName(QStringLiteral("FraConv"));
    FraConv->setGeometry(64, 110, 708, 80);
    FraConv->setEnabled(false);
    LabTit = label(FraConv, "LabTit", QStringLiteral("Title"), {6, 8, 70, 20});
    txtTit = field(FraConv, "txtTit", {76, 8, 150, 22});
    LabAut = label(FraConv, "LabAut", QStringLiteral("Artist"), {234, 8, 60, 20});
    txtAut = field(FraConv, "txtAut", {294, 8, 150, 22});
    LabAlb = label(FraConv, "LabAlb", QStringLiteral("Album"), {452, 8, 60, 20});
    txtAlb = field(FraConv, "txtAlb", {512, 8, 190, 22});
    LabDes = label(FraConv, "LabDes", QStringLiteral("Description"), {6, 44, 70, 20});
    txtDes = field(FraConv, "txtDes", {76, 44, 150, 22});
    txtDes->setMaxLength(30);
    LabYear = label(FraConv, "LabYear", QStringLiteral("Year"), {234, 44, 60, 20});
    txtYear = field(FraConv, "txtYear", {294, 44, 60, 22});
    LabCop = label(FraConv, "LabCop", QStringLiteral("Copyright"), {362, 44, 66, 20});
    txtCop = field(FraConv, "txtCop", {428, 44, 50, 22});
    LabGenre = label(FraConv, "LabGenre", QStringLiteral("Genre"), {486, 44, 46, 20});
    cboGenre = new QComboBox(FraConv);
    cboGenre->setObjectName(QStringLiteral("cboGenre"));
    cboGenre->setGeometry(532, 44, 170, 22);
    // A genre outside the list (a tag's own word) can be typed as well as picked.
    cboGenre->setEditable(true);
    cboGenre->setInsertPolicy(QComboBox::NoInsert);

    chkAll = new QCheckBox(QStringLiteral("All/None"), frmSearch);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setGeometry(64, 192, 110, 20);
    LabCount = label(frmSearch, "LabCount", QString(), {180, 192, 400, 20});

    cmdTag = button(this, "cmdTag", QStringLiteral("&Tag"), {4, 240, 56, 40});
    cmdTag->setIcon(QIcon::fromTheme(QStringLiteral("document-edit"), QIcon(QStringLiteral(":/icons/tag.svg"))));
    cmdTag->setEnabled(false);
    cmdGo = button(this, "cmdGo", QStringLiteral("Folder"), {4, 288, 56, 40});
    cmdGo->setEnabled(false);

    listFiles = new QTreeWidget(this);
    listFiles->setObjectName(QStringLiteral("listFiles"));
    listFiles->setColumnCount(5);
    listFiles->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    listFiles->setRootIsDecorated(false);
    listFiles->setUniformRowHeights(true);
    listFiles->setAllColumnsShowFocus(true);
    listFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells hold the name and folder as the scan gave them, because the commands build paths
    // from the cell texts; a change for display belongs in the delegate.
    listFiles->setItemDelegateForColumn(0, new ShownNameDelegate(listFiles));
    listFiles->setItemDelegateForColumn(1, new ShownNameDelegate(listFiles));
    listFiles->setColumnWidth(0, 220);
    listFiles->setColumnWidth(1, 220);
    listFiles->setColumnWidth(2, 80);
    listFiles->setColumnWidth(3, 130);
    // Mouse presses reach the viewport and not the tree widget itself, so the filter for the list
    // menu has to sit there.
    listFiles->viewport()->installEventFilter(this);

    sbMain = new QStatusBar(this);
    sbMain->setObjectName(QStringLiteral("sbMain"));
    sbMain->setSizeGripEnabled(true);

    SFPOPUP = new QMenu(this);
    SFPOPUP->setObjectName(QStringLiteral("SFPOPUP"));
    mnuDir = SFPOPUP->addAction(QStringLiteral("&Goto Folder"));
    mnuDir->setObjectName(QStringLiteral("mnuDir"));
    SFPOPUP->addSeparator();
    mnuExpl = SFPOPUP->addAction(QStringLiteral("&Explore"));
    mnuExpl->setObjectName(QStringLiteral("mnuExpl"));
    mnuTag = SFPOPUP->addAction(QStringLiteral("Edit ID3 Tag and Filename"));
    mnuTag->setObjectName(QStringLiteral("mnuTag"));
    SFPOPUP->setDefaultAction(mnuDir);

    // Placed outside the visible area; giving it the focus takes the focus away from the control
    // used last.
    cmdTrucco = button(this, "cmdTrucco", QString(), {-100, -100, 10, 10});
    // It takes the focus only when the program gives it; Tab never stops there.
    cmdTrucco->setFocusPolicy(Qt::NoFocus);
}

void frmFileSearch::connectControls()
{
    connect(cmdSearch, &QToolButton::clicked, this, &frmFileSearch::cmdSearch_Click);
    connect(cmdHalt, &QPushButton::clicked, this, &frmFileSearch::cmdHalt_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmFileSearch::cmdBrowse_Click);
    connect(chkTag, &QCheckBox::clicked, this, &frmFileSearch::chkTag_Click);
    connect(chkAll, &QCheckBox::clicked, this, &frmFileSearch::chkAll_Click);
    connect(listFiles, &QTreeWidget::itemClicked, this, [this] { listFiles_Click(); });
    // A check mark changed with the keyboard counts as well.
    connect(listFiles, &QTreeWidget::itemChanged, this, [this] {
        // During a run LabCount shows the progress, and cmdSearch_Click() works out the final
        // counts itself.
        if (!running_)
            updateCounts();
    });
    connect(cmdGo, &QPushButton::clicked, this, &frmFileSearch::Goto_Folder);
    connect(mnuDir, &QAction::triggered, this, &frmFileSearch::Goto_Folder);
    connect(mnuExpl, &QAction::triggered, this, &frmFileSearch::Explore_Folder);
    connect(cmdTag, &QPushButton::clicked, this, &frmFileSearch::cmdTag_Click);
    connect(mnuTag, &QAction::triggered, this, &frmFileSearch::cmdTag_Click);
    // These shortcuts work wherever the focus is in the window and also during a run, so their
    // handlers must cope with one: cmdTag_Click() returns at once, hideAndHalt() asks the run to
    // end.
    const auto key = [this](const QKeySequence& sequence, auto handler) {
        auto* s = new QShortcut(sequence, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, handler);
    };
    key(QKeySequence(Qt::Key_F7), [this] { cmdTag_Click(); });
    key(QKeySequence(Qt::ALT | Qt::Key_E), [this] { Explore_Folder(); });
    key(QKeySequence(Qt::ALT | Qt::Key_F4), [this] { hideAndHalt(); });
}

// Refills the drop-down list from the stored history. Clearing the box empties its edit field too,
// so the text is kept aside, put back and selected, ready to be typed over.
void frmFileSearch::loadHistory()
{
    const QString text = CboURL->currentText();
    CboURL->clear();
    CboURL->addItems(loadPathHistory(SearchSection));
    CboURL->setEditText(text);
    CboURL->lineEdit()->selectAll();
}

// Runs one search, from the fields to the summary line: it locks the controls, builds the request,
// lets runSearch() deliver rows through the hooks and unlocks the controls again. Events handled
// inside the run can call other slots of this window, so running_ is set first and cleared only
// when the controls and the pointer are back.
void frmFileSearch::cmdSearch_Click()
{
    if (running_)
        return;
    running_ = true;
    // Halting, hiding and Goto Folder leave this set; without the reset the next run would stop
    // before its scan.
    ScanHalt = false;
    // Done before the controls are hidden and disabled, since Qt moves the focus on to another
    // control when the one that has it goes.
    cmdTrucco->setFocus();
    cmdTag->setEnabled(false);
    cmdGo->setEnabled(false);
    cmdSearch->hide();
    cmdHalt->show();
    for (QWidget* c : std::initializer_list<QWidget*>{CboURL, cmdBrowse, chkAll, listFiles})
        c->setEnabled(false);
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString typed = CboURL->currentText().trimmed();
    Save_Setting(QStringLiteral("LastSearch"), QStringLiteral("Path"), typed);
    // The earlier choice goes with the earlier rows, so no command acts on a file that is no
    // longer listed.
    ResultName.clear();
    ResultFolder.clear();

    // Run_Search. The folder is read as the main window's path box reads it: "~/Music", a
    // path relative to the listed folder, the listed folder whose name is not UTF-8.
    SearchRequest request;
    request.lookIn = resolveTypedFolder(typed, programState().CurrentFolder,
                                        {programState().CurrentFolder, lastLookIn_});
    request.filePattern = txtFileSpec->text();
    request.subfolders = chkSubDirs->isChecked();
    request.tagFilter = chkTag->isChecked();
    if (request.tagFilter)
        request.criteria = SearchCriteria::fromFields(txtTit->text(), txtAut->text(), txtAlb->text(), txtCop->text(),
                                                      txtDes->text(), txtYear->text(), cboGenre->currentText());
    QElapsedTimer clock;
    clock.start();
    listFiles->clear();
    // The count of an earlier run goes with its rows.
    LabCount->clear();
    followLanguageAndZone();
    // New rows wait here without an owner until addRows() gives them to the list, so the list
    // grows in blocks and not file by file.
    QList<QTreeWidgetItem*> pending;
    // The place of the last kept file in the scan, not the number kept: if the tag filter passes
    // files 3 and 90, the progress text shows 90.
    int lastKept = 0;
    QElapsedTimer sinceShown;
    sinceShown.start();
    SearchHooks hooks;
    hooks.haltRequested = [this] { return ScanHalt; };
    // This hook and fileKept use locals of this function by reference, so the hooks must not be
    // kept beyond this call.
    hooks.letEventsRun = [&] {
        // Rows found so far are shown before the events run, so the list grows visibly.
        if (!pending.isEmpty() && sinceShown.elapsed() >= 100) {
            addRows(pending);
            LabCount->setText(QString::number(lastKept) + u' ' + m(20601, "Files") + QStringLiteral(" ..."));
            sinceShown.restart();
        }
        QCoreApplication::processEvents();
    };
    hooks.folderEntered = [this](const QString& folder) { sbMain->showMessage(shownPath(folder)); };
    hooks.fileKept = [&](int position, const clsFile& f) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, f.sNameAndExtension);
        item->setText(1, f.sPath);
        item->setData(2, ValueRole, f.scannedSize);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(3, ValueRole, f.scannedModified);
        item->setData(4, ValueRole, f.dCreated());
        showRowTexts(*item);
        item->setData(0, KeyRole, QStringLiteral("KEY") + QString::number(position));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        pending.append(item);
        lastKept = position;
    };
    const SearchResult result = runSearch(request, hooks);
    // Rows found less than 100 ms after the last block was shown are still waiting here.
    addRows(pending);
    // The rows found and the rows checked, as a click in the list shows them.
    updateCounts();
    if (!result.halted)
        repaint();
    // The time is cut to whole seconds: 2900 ms count as 2.
    summary_ = {true, listFiles->topLevelItemCount(), clock.elapsed() / 1000, int(result.unreadable.size())};
    // No box interrupts a search; the status line says how much is missing and its tip
    // names it.
    sbMain->setToolTip(result.unreadable.mid(0, 40).join(u'\n'));
    sbMain->showMessage(summaryText());
    // running_ is still set, so a click on Search made after a halt is dropped here and does not
    // start a run inside this one.
    QCoreApplication::processEvents();

    // The folder goes into the history as the run read it, a name that is not UTF-8 too.
    lastLookIn_ = result.lookIn;
    {
        // A working copy of the entries in the box; loadHistory() below reads the stored history
        // again and replaces what the box shows.
        QStringList entries;
        for (int i = 0; i < CboURL->count(); ++i)
            entries.append(CboURL->itemText(i));
        insertIntoPathHistory(entries, result.lookIn, SearchSection);
    }
    loadHistory();
    cmdSearch->show();
    cmdHalt->hide();
    for (QWidget* c : std::initializer_list<QWidget*>{CboURL, cmdBrowse, listFiles, chkAll})
        c->setEnabled(true);
    // Takes back the one override set at the start. This also holds after a halt, because
    // cmdHalt_Click() changes that override and does not remove it.
    QApplication::restoreOverrideCursor();
    running_ = false;
    repaint();
}

// Composed from the stored numbers each time, so a change of language can write it again. One file
// in 3 seconds gives "Found 1 file in 3 second(s)" with the English words; the part about
// unreadable entries appears only when there are some.
QString frmFileSearch::summaryText() const
{
    const int found = summary_.found;
    QString summary = m(456, "Found") + u' ' + QString::number(found) + u' '
        + (found == 1 ? m(20611, "file in") : m(20610, "files in")) + u' ' + QString::number(summary_.seconds) + u' '
        + m(457, "second(s)");
    if (summary_.unreadable > 0)
        summary += QStringLiteral(" - ") + QString::number(summary_.unreadable) + u' ' + m(20310, "could not be read");
    return summary;
}

// Writes the size and the two times from the raw values under ValueRole. The size word and date
// texts come from followLanguageAndZone(), which must have run before.
void frmFileSearch::showRowTexts(QTreeWidgetItem& item) const
{
    item.setText(2, sizeText(item.data(2, ValueRole).toLongLong(), rowBytes_));
    item.setText(3, rowDates_.text(item.data(3, ValueRole).toDateTime()));
    item.setText(4, rowDates_.text(item.data(4, ValueRole).toDateTime()));
}

// Fetched once for the whole list and not for each row. A run keeps the texts it began with,
// because changeEvent() does not come here while one goes on.
void frmFileSearch::followLanguageAndZone()
{
    rowDates_ = DateTimeTexts();
    rowBytes_ = bytesWord();
}

void frmFileSearch::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange || running_)
        return;
    followLanguageAndZone();
    // An empty count stays empty: updateCounts() would write one for zero files before the first
    // search.
    if (!LabCount->text().isEmpty())
        updateCounts();
    if (summary_.shown)
        sbMain->showMessage(summaryText());
    // Each text set below would otherwise send itemChanged, whose handler counts through the whole
    // list.
    const QSignalBlocker quiet(listFiles);
    for (int i = 0; i < listFiles->topLevelItemCount(); ++i)
        showRowTexts(*listFiles->topLevelItem(i));
}

// Moves the waiting rows into the list, which owns them from then on. The signals are blocked
// because the caller brings LabCount up to date itself.
void frmFileSearch::addRows(QList<QTreeWidgetItem*>& pending)
{
    if (pending.isEmpty())
        return;
    const QSignalBlocker quiet(listFiles);
    listFiles->addTopLevelItems(pending);
    // The caller goes on filling the same list, and a row must not be added twice.
    pending.clear();
}

// Only asks for the end of the run. The run is still active further down the call stack and stops
// when its hook next reads ScanHalt. The Search button is back at once, but a click on it does
// nothing until cmdSearch_Click() has cleared running_.
void frmFileSearch::cmdHalt_Click()
{
    ScanHalt = true;
    QCoreApplication::processEvents();
    cmdTrucco->setFocus();
    cmdSearch->show();
    cmdBrowse->setEnabled(true);
    cmdHalt->hide();
    CboURL->setEnabled(true);
    // The run takes its pointer back when it ends.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::ArrowCursor);
}

void frmFileSearch::cmdBrowse_Click()
{
    QString start = CboURL->currentText().trimmed();
    if (start.isEmpty())
        start = programState().CurrentFolder;
    const QString chosen = platform_.dialogs->pickFolder(m(453, "Seek In:") + u' ' + start, start);
    if (chosen.isEmpty())
        return;
    CboURL->setEditText(chosen);
    cmdHalt->hide();
    cmdSearch->setFocus();
}

void frmFileSearch::chkTag_Click() { setCriteriaLook(chkTag->isChecked()); }

// Shows the tag fields as usable or not. Disabling the group box disables the controls in it; the
// colours come on top: when off, the text fields take the button colour as their background and
// the labels turn grey.
void frmFileSearch::setCriteriaLook(bool on)
{
    FraConv->setEnabled(on);
    const QPalette::ColorRole fieldRole = on ? QPalette::Base : QPalette::Button;
    const QColor labelColour = on ? palette().color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80);
    for (QLineEdit* f : {txtTit, txtAut, txtAlb, txtCop, txtDes, txtYear}) {
        QPalette p = f->palette();
        p.setColor(QPalette::Base, palette().color(fieldRole));
        f->setPalette(p);
    }
    for (QWidget* l : std::initializer_list<QWidget*>{LabTit, LabAut, LabCop, LabAlb, LabDes, LabGenre, LabYear, cboGenre}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, labelColour);
        p.setColor(QPalette::ButtonText, labelColour);
        l->setPalette(p);
    }
}

// The Tag button follows the check marks alone. A row that is merely current does not enable it,
// though F7 and the menu entry still take that row through cmdTag_Click().
void frmFileSearch::updateCounts()
{
    int checked = 0;
    const int n = listFiles->topLevelItemCount();
    for (int i = 0; i < n; ++i)
        if (listFiles->topLevelItem(i)->checkState(0) == Qt::Checked)
            ++checked;
    cmdTag->setEnabled(checked > 0);
    LabCount->setText(countText(n, checked, m(190, "Selected"), m(20601, "Files")));
}

// Copies the current row into ResultName and ResultFolder, where Goto Folder, Explore and Tag find
// it. With an empty list or no current row the earlier choice stays.
void frmFileSearch::listFiles_Click()
{
    updateCounts();
    mnuTag->setEnabled(true);
    if (listFiles->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* current = listFiles->currentItem();
    if (!current)
        return;
    ResultName = current->text(0);
    ResultFolder = current->text(1);
    cmdGo->setEnabled(true);
}

void frmFileSearch::chkAll_Click()
{
    cmdTag->setEnabled(false);
    listFiles->setEnabled(false);
    const bool all = chkAll->isChecked();
    {
        // Without this each changed row would count the whole list again, a million steps for 1000
        // rows; updateCounts() below does it once.
        const QSignalBlocker quiet(listFiles);
        const int n = listFiles->topLevelItemCount();
        for (int i = 0; i < n; ++i) {
            QTreeWidgetItem* item = listFiles->topLevelItem(i);
            item->setCheckState(0, all ? Qt::Checked : Qt::Unchecked);
            if (!all)
                item->setSelected(false);
        }
    }
    listFiles->setEnabled(true);
    updateCounts();
}

// Returns the full paths of the checked rows in list order, joined from the folder in column 1 and
// the name in column 0; an empty list means that nothing is checked.
QStringList frmFileSearch::checkedPaths() const
{
    QStringList paths;
    const int n = listFiles->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        const QTreeWidgetItem* item = listFiles->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            paths.append(joinPath(item->text(1), item->text(0)));
    }
    return paths;
}

// Goes to the folder of the first checked row or, with none checked, to that of the row chosen
// last. The window is hidden and a run asked to end before the main window is called. Without a
// folder, as before the first choice, only the hiding takes place.
void frmFileSearch::Goto_Folder()
{
    ScanHalt = true;
    hide();
    QCoreApplication::processEvents();
    const int n = listFiles->topLevelItemCount();
    for (int i = 0; i < n; ++i) {
        const QTreeWidgetItem* item = listFiles->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked) {
            ResultName = item->text(0);
            ResultFolder = item->text(1);
            break;
        }
    }
    if (ResultFolder.isEmpty() || !gotoFolder)
        return;
    // A "/" at the end of the folder text is dropped here, except for the root itself.
    gotoFolder(normaliseLookIn(ResultFolder), ResultName);
}

// Opens ResultFolder as it stands; unlike Goto_Folder() it does not look at the check marks.
void frmFileSearch::Explore_Folder()
{
    if (ResultFolder.isEmpty())
        return;
    // The shell's own failure is not reported here.
    platform_.shell->open(ResultFolder);
}

// Hands the checked files to tagFiles or, with none checked, the one file chosen last. The check
// marks are removed afterwards even if there was nothing to hand over or no callback is set.
void frmFileSearch::cmdTag_Click()
{
    if (running_)
        return;
    cmdTrucco->setFocus();
    listFiles->setEnabled(false);
    QStringList paths = checkedPaths();
    if (paths.isEmpty() && !ResultName.isEmpty())
        paths.append(joinPath(ResultFolder, ResultName));
    if (!paths.isEmpty() && tagFiles)
        tagFiles(paths);
    // setChecked() does not send clicked, the signal chkAll_Click() is connected to, so the
    // handler is called by hand.
    chkAll->setChecked(false);
    chkAll_Click();
    listFiles->setEnabled(true);
}

// The halt comes first because hiding alone does not end a run: cmdSearch_Click() would go on
// scanning behind a window nobody sees.
void frmFileSearch::hideAndHalt()
{
    ScanHalt = true;
    QCoreApplication::processEvents();
    hide();
}

// Esc arrives here. The base class is not called, so Esc takes the same way out as Alt+F4 and the
// close button.
void frmFileSearch::reject() { hideAndHalt(); }

// Closing a visible window is refused and turned into hiding, which keeps the dialog and its rows
// for the next time. Only a window that is already hidden accepts the event.
void frmFileSearch::closeEvent(QCloseEvent* event)
{
    if (isVisible()) {
        hideAndHalt();
        event->ignore();
        return;
    }
    event->accept();
}

void frmFileSearch::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int width = this->width();
    const int statusHeight = sbMain->sizeHint().height();
    frmSearch->setGeometry(0, 0, width, frmSearch->height());
    const int listTop = frmSearch->y() + frmSearch->height();
    // The 64 pixels on the left stay free for the Tag and Folder buttons. The max() calls keep the
    // size from going negative when the panel and status bar need more room than there is.
    listFiles->setGeometry(64, listTop, std::max(0, width - 64), std::max(0, height() - listTop - statusHeight));
    sbMain->setGeometry(0, height() - statusHeight, width, statusHeight);
    // The margin on the right equals the one left of cmdSearch: at a width of 776 this gives 776 -
    // 4 - 156 = 616, the width set in build().
    const int fieldWidth = std::max(40, frmSearch->width() - cmdSearch->x() - txtFileSpec->x());
    txtFileSpec->resize(fieldWidth, txtFileSpec->height());
    CboURL->resize(fieldWidth, CboURL->height());
}

// Opens the list menu when a button other than the left one is pressed. The tree never sees that
// press, so the row under the pointer is made current here and listFiles_Click() takes it over. A
// press beside the rows leaves the current row alone, and without a chosen file no menu appears.
bool frmFileSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listFiles->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            QTreeWidgetItem* item = listFiles->itemAt(mouse->position().toPoint());
            if (item)
                listFiles->setCurrentItem(item);
            listFiles_Click();
            if (!ResultName.isEmpty() || !ResultFolder.isEmpty())
                showListMenu(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// popup() returns while the menu is still open, so the arrow pointer is forced only while the menu
// is being brought up.
void frmFileSearch::showListMenu(const QPoint& globalPos)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    SFPOPUP->popup(globalPos);
    QApplication::restoreOverrideCursor();
}
