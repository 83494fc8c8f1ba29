// The main window's controls: where each stands, its caption before the texts table is
// applied, its icon, and how the window's growth moves and stretches them.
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

namespace {
// Asks the desktop's icon theme first and falls back on the picture bundled in the program's
// resources, so a control has a picture even where the theme lacks the name. For example
// "edit-undo" with "undo.svg" falls back on ":/icons/undo.svg".
QIcon themedIcon(const char* themeName, const QString& bundled)
{
    return QIcon::fromTheme(QString::fromLatin1(themeName), QIcon(QStringLiteral(":/icons/") + bundled));
}

// Makes a button whose icon follows its size. The object name is set with it, because the window's
// controls are known by these names.
QPushButton* pictureButton(QWidget* parent, const char* name, const QIcon& icon, const QRect& geometry)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(icon);
    // Leaves 10 pixels around the icon in each direction and caps each side at 24. A 36 x 36
    // button gives 26 x 26 and so gets 24 x 24, a 28 x 28 one gets 18 x 18, and the narrow history
    // button (14 x 36) gets only 4 x 24.
    b->setIconSize(QSize(geometry.width() - 10, geometry.height() - 10).boundedTo(QSize(24, 24)));
    b->setGeometry(geometry);
    return b;
}

// Makes a value line of the information panel: a line edit that looks like a label but lets its
// text be selected and copied. buildPanel() passes an empty rectangle and places the box later,
// once it knows how tall the lines must be.
QLineEdit* panelBox(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* e = new PanelBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFrame(false);
    e->setGeometry(geometry);
    // A click gives the focus, so text can be selected with the mouse, while Tab passes over these
    // read-only boxes.
    e->setFocusPolicy(Qt::ClickFocus);
    // Text set by the program is never cut, whatever its length.
    e->setMaxLength(32767);
    // This look is only the starting one for txtPlay, whose style sheet buildPanel() replaces
    // whenever its text changes.
    e->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    return e;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    return l;
}
} // namespace

// Children made later stand above earlier ones, so the order here matters where controls overlap,
// as cmdHalt does with three of the batch buttons.
void frmMain::buildHeader()
{
    ImgLogo = label(this, "ImgLogo", {}, {8, 6, 48, 48});
    Label5 = label(this, "Label5", QStringLiteral("Vardel"), {62, 10, 130, 40});
    QFont big = Label5->font();
    big.setPointSize(24);
    big.setBold(true);
    Label5->setFont(big);

    // "&&" shows one ampersand.
    LabTag = label(this, "LabTag", QStringLiteral("Tag Edit && Rename"), {200, 2, 200, 18});
    // Fixing the format to plain text keeps the label from guessing at rich text. Without a buddy
    // a QLabel draws a single ampersand as it stands, so the text is set again with only one.
    LabTag->setTextFormat(Qt::PlainText);
    LabTag->setText(QStringLiteral("Tag Edit & Rename"));
    QFont bold = LabTag->font();
    bold.setBold(true);
    LabTag->setFont(bold);

    cmdTag = pictureButton(this, "cmdTag", themedIcon("document-edit", QStringLiteral("tag.svg")), {200, 20, 72, 36});
    cmdTag->setText(QStringLiteral("&Tag"));
    cmdNumera = new QPushButton(QStringLiteral("N"), this);
    cmdNumera->setObjectName(QStringLiteral("cmdNumera"));
    cmdNumera->setGeometry(276, 20, 36, 36);
    cmdSort = pictureButton(this, "cmdSort", themedIcon("view-sort-ascending", QStringLiteral("sort.svg")), {316, 20, 36, 36});
    cmdUndo = pictureButton(this, "cmdUndo", themedIcon("edit-undo", QStringLiteral("undo.svg")), {356, 20, 36, 36});
    // The history beside Undo, in the room left before the player's labels.
    cmdHistory = pictureButton(this, "cmdHistory", themedIcon("document-open-recent", QStringLiteral("undo.svg")),
                               {393, 20, 14, 36});
    // Covers exactly Tag, N and Sort, which run from x = 200 to 352 (200 + 152), and is made after
    // them so that it lies on top when shown. Undo starts at 356 and stays uncovered. If one of
    // these buttons moves, this rectangle has to follow.
    cmdHalt = pictureButton(this, "cmdHalt", themedIcon("process-stop", QStringLiteral("halt.svg")), {200, 20, 152, 36});
    cmdHalt->hide();
    // These four start disabled and stay so until other code enables them; cmdHistory is left out
    // and can be used from the start.
    for (QPushButton* b : {cmdTag, cmdNumera, cmdSort, cmdUndo})
        b->setEnabled(false);

    ImageMid = label(this, "ImageMid", {}, {410, 10, 16, 16});
    ImageMid->setPixmap(themedIcon("multimedia-player", QStringLiteral("play.svg")).pixmap(16, 16));
    LabMid = label(this, "LabMid", QStringLiteral("QV Player"), {430, 8, 100, 20});
    ImageAud = label(this, "ImageAud", {}, {410, 34, 16, 16});
    ImageAud->setPixmap(themedIcon("audio-x-generic", QStringLiteral("export.svg")).pixmap(16, 16));
    LabAud = label(this, "LabAud", QStringLiteral("Vezu ZUZ"), {430, 32, 100, 20});
    // Gives both labels the look of a link and nothing more. A QLabel has no clicked signal, so
    // the mouse press has to be caught outside this method.
    for (QLabel* l : {LabMid, LabAud}) {
        l->setStyleSheet(QStringLiteral("QLabel { color: #1a4f9c; text-decoration: underline; }"));
        l->setCursor(Qt::PointingHandCursor);
    }

    cmdPrefs = pictureButton(this, "cmdPrefs", themedIcon("preferences-system", QStringLiteral("prefs.svg")), {538, 14, 36, 36});
    cmdSearch = pictureButton(this, "cmdSearch", themedIcon("system-search", QStringLiteral("search.svg")), {580, 14, 36, 36});
    cmdExp = pictureButton(this, "cmdExp", themedIcon("document-export", QStringLiteral("export.svg")), {620, 14, 36, 36});
    cmdHelp = pictureButton(this, "cmdHelp", themedIcon("help-contents", QStringLiteral("help.svg")), {688, 14, 36, 36});
    cmdAbout = pictureButton(this, "cmdAbout", themedIcon("help-about", QStringLiteral("about.svg")), {728, 14, 36, 36});

    // Placed outside the visible area: it only takes the focus away from used buttons.
    cmdTrucco = new QPushButton(this);
    cmdTrucco->setObjectName(QStringLiteral("cmdTrucco"));
    // It is moved out of sight instead of hidden because a hidden widget cannot hold the keyboard
    // focus, and holding it is this button's whole purpose.
    cmdTrucco->setGeometry(-100, -100, 10, 10);
    // It takes the focus only when the program gives it; Tab never stops there.
    cmdTrucco->setFocusPolicy(Qt::NoFocus);
}

void frmMain::buildPathRow()
{
    CboURL = new QComboBox(this);
    CboURL->setObjectName(QStringLiteral("CboURL"));
    CboURL->setEditable(true);
    // Pressing Enter in the box does not add the text as an entry; entries appear only when the
    // program adds them.
    CboURL->setInsertPolicy(QComboBox::NoInsert);
    CboURL->setMaxVisibleItems(20);
    CboURL->setGeometry(8, 64, 620, 26);
    // The program completes typed paths itself.
    CboURL->setCompleter(nullptr);

    cmdUp = pictureButton(this, "cmdUp", themedIcon("go-up", QStringLiteral("up.svg")), {634, 64, 32, 26});
    cmdRefr = pictureButton(this, "cmdRefr", themedIcon("view-refresh", QStringLiteral("refresh.svg")), {668, 64, 32, 26});
    cmdClear = pictureButton(this, "cmdClear", themedIcon("edit-clear-history", QStringLiteral("clear.svg")), {702, 64, 32, 26});
    cmdClear->setEnabled(false);
    cmdDir = pictureButton(this, "cmdDir", themedIcon("folder-open", QStringLiteral("explore.svg")), {736, 64, 32, 26});

    // platform.volumes is dereferenced here, so it must be set before this method runs.
    Drive1 = new DriveListBox(*platform.volumes, this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(8, 96, 200, 26);
    Dir1 = new FolderListBox(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    // Ends at y = 396 (126 + 270), level with the file list (124 + 272). arrangeGrowth() gives
    // both the same share of the height, which keeps the two bottoms level.
    Dir1->setGeometry(8, 126, 200, 270);
}

// Builds the list in a fixed order: the view and the scroll bar first, then the rows object that
// needs both, then the header settings that need the model's columns.
void frmMain::buildList()
{
    // The filter box takes the top of the list's place.
    txtFilter = new QLineEdit(this);
    txtFilter->setObjectName(QStringLiteral("txtFilter"));
    txtFilter->setGeometry(214, 96, 386, 24);
    LabFilter = label(this, "LabFilter", {}, {604, 96, 132, 24});
    LabFilter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // LabFondo, LabWait and ListInput share one rectangle. In the order they are made, the list
    // covers the waiting text and that covers the sunken frame, so the text can be read only while
    // the list is hidden or the order is changed. A new position must be given to all three.
    LabFondo = label(this, "LabFondo", {}, {214, 124, 522, 272});
    LabFondo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LabWait = label(this, "LabWait", QStringLiteral("Loading list ..."), {214, 124, 522, 272});
    LabWait->setAlignment(Qt::AlignCenter);

    // The columns and their captions come from the rows' model (browse/ui/file_list_model.h).
    ListInput = new QTreeView(this);
    ListInput->setObjectName(QStringLiteral("ListInput"));
    ListInput->setGeometry(214, 124, 522, 272);
    ListInput->setRootIsDecorated(false);
    ListInput->setItemsExpandable(false);
    // The view takes one height for all rows instead of measuring each, which keeps long lists
    // quick. It holds only while no row needs more height than the others.
    ListInput->setUniformRowHeights(true);
    ListInput->setAllColumnsShowFocus(true);
    ListInput->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view itself must not sort when a header is clicked; the order of the rows is decided
    // outside it.
    ListInput->setSortingEnabled(false);
    // With this policy the view handles no context menu event and leaves it to its parent widget.
    ListInput->setContextMenuPolicy(Qt::NoContextMenu);
    // A view does not take ownership of a delegate, so the list is given as its parent and deletes
    // it. Column 0 holds the file name.
    ListInput->setItemDelegateForColumn(0, new ShownNameDelegate(ListInput));

    chkAll = new QCheckBox(QStringLiteral("All/None"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkAll->setGeometry(214, 400, 110, 20);
    // Ends at x = 590, just before the progress bar that buildStatus() puts in the same row at
    // 596.
    LabCount = label(this, "LabCount", {}, {330, 400, 260, 20});
    LabCount->hide();

    cmdMoveTop = pictureButton(this, "cmdMoveTop", themedIcon("go-top", QStringLiteral("move-top.svg")), {742, 96, 28, 28});
    cmdMoveUp = pictureButton(this, "cmdMoveUp", themedIcon("go-up", QStringLiteral("move-up.svg")), {742, 128, 28, 28});
    cmdMoveDown = pictureButton(this, "cmdMoveDown", themedIcon("go-down", QStringLiteral("move-down.svg")), {742, 160, 28, 28});
    cmdMoveBottom = pictureButton(this, "cmdMoveBottom", themedIcon("go-bottom", QStringLiteral("move-bottom.svg")), {742, 192, 28, 28});

    // Never placed or shown here, yet it must exist at this point because the rows object below is
    // given a reference to it.
    ScrPos = new QScrollBar(Qt::Vertical, this);
    ScrPos->setObjectName(QStringLiteral("ScrPos"));
    ScrPos->setEnabled(false);
    ScrPos->hide();

    // The rows' model gives the list its columns.
    rows = std::make_unique<FileListRows>(*ListInput, *ScrPos);
    // The columns share the list's width: size and date as wide as their texts need, the
    // name the rest, so no column is cut and no scroll bar appears at any window size.
    // The fourth column is always empty.
    QHeaderView* header = ListInput->header();
    // A header has no sections until its view has a model, so these settings must come after the
    // rows object is made. With the last section stretching, the date column would compete with
    // the name column for the spare width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Interactive lets fitListColumns() set the width and the user drag it; a stretched section
    // would ignore both. A dragged width lasts until the captions change and the columns are
    // fitted again.
    header->setSectionResizeMode(1, QHeaderView::Interactive);
    header->setSectionResizeMode(2, QHeaderView::Interactive);
    header->setSectionHidden(3, true);
    fitListColumns();
    // Captions in another language may need other widths.
    connect(ListInput->model(), &QAbstractItemModel::headerDataChanged, this, [this] { fitListColumns(); });
}

// Measures sample texts instead of the rows, so the cost does not grow with the list and the
// columns do not jump from folder to folder. Each column gets the wider of its samples and its
// caption, plus padding. The model must be in place, since the captions are read from it.
void frmMain::fitListColumns()
{
    // Wide enough for the longest usual value and for the caption, in the language shown.
    const QFontMetrics cells(ListInput->font());
    const QFontMetrics captions(ListInput->header()->font());
    // The style's header margin on both sides plus 12 spare pixels: a margin of 4 gives 2 * 4 + 12
    // = 20, so a text 60 pixels wide makes a column of 80.
    const int padding = 2 * ListInput->style()->pixelMetric(QStyle::PM_HeaderMargin) + 12;
    // Captions are measured with the header's font, which may differ from that of the cells. A
    // caption that is not set counts as an empty text with no width.
    const auto caption = [this, &captions](int column) {
        return captions.horizontalAdvance(ListInput->model()->headerData(column, Qt::Horizontal).toString());
    };
    // Two samples are needed because either may be the wider one: a number with a short unit, or a
    // smaller number followed by the word for bytes, whose length depends on the language.
    const int size = std::max({cells.horizontalAdvance(QStringLiteral("99.999 K")),
                               cells.horizontalAdvance(QStringLiteral("1023 ") + Get_Message(100, QStringLiteral("bytes"))),
                               caption(1)});
    // Day, month, hour and minute of the sample all have two digits (28, 12, 23, 58), so dates
    // with shorter numbers fit too. It goes through dateTimeText(), so a change of format there
    // changes the width as well.
    const int date = std::max(cells.horizontalAdvance(dateTimeText(QDateTime(QDate(2000, 12, 28), QTime(23, 58)))), caption(2));
    // Only columns 1 and 2 are set; column 0 stretches and takes what they leave.
    ListInput->setColumnWidth(1, size + padding);
    ListInput->setColumnWidth(2, date + padding);
}

// Makes the boxes first and places them second, since the row heights come from the size hints of
// boxes that already exist. It must run before buildStatus(), which stands under the panel, and
// before arrangeGrowth(), which reads the design size enlarged here.
void frmMain::buildPanel()
{
    FraPlayer = new QGroupBox(this);
    FraPlayer->setObjectName(QStringLiteral("FraPlayer"));

    txtFil = panelBox(FraPlayer, "txtFil", {});
    QFont bold = txtFil->font();
    bold.setBold(true);
    // The bold font has to be set before the size hint is read below, or the header line would be
    // measured for the wrong font.
    txtFil->setFont(bold);
    txtFil->setAlignment(Qt::AlignCenter);

    txtTit = panelBox(FraPlayer, "txtTit", {});
    txtArtist = panelBox(FraPlayer, "txtArtist", {});
    txtAlbum = panelBox(FraPlayer, "txtAlbum", {});
    txtGenre = panelBox(FraPlayer, "txtGenre", {});
    txtComment = panelBox(FraPlayer, "txtComment", {});
    txtYea = panelBox(FraPlayer, "txtYea", {});
    txtTrk = panelBox(FraPlayer, "txtTrk", {});
    txtTime = panelBox(FraPlayer, "txtTime", {});
    txtMore = panelBox(FraPlayer, "txtMore", {});
    txtDim = panelBox(FraPlayer, "txtDim", {});
    txtDat = panelBox(FraPlayer, "txtDat", {});
    // The name line of the preview player, white on black over its position slider while
    // it names a file, and no black bar while it is empty.
    txtPlay = panelBox(FraPlayer, "txtPlay", {});

    // Each line is as tall as its font needs (20 and 18 pixels at the usual font): a
    // larger desktop font or a higher resolution makes the panel, and the window's
    // smallest size, taller instead of cutting the text.
    const int header = std::max(20, txtFil->sizeHint().height());
    const int line = std::max(18, txtTit->sizeHint().height());
    const auto rowTop = [&](int row) { return 8 + header + 2 + row * line; };
    txtFil->setGeometry(8, 8, 600, header);
    txtTit->setGeometry(8, rowTop(0), 300, line);
    txtArtist->setGeometry(8, rowTop(1), 300, line);
    txtAlbum->setGeometry(8, rowTop(2), 300, line);
    txtGenre->setGeometry(8, rowTop(3), 300, line);
    txtComment->setGeometry(314, rowTop(0), 172, line);
    // Room for "Anno : 2005" and "Traccia 15/15" beside the cover.
    txtYea->setGeometry(314, rowTop(1), 82, line);
    txtTrk->setGeometry(398, rowTop(1), 88, line);
    txtTime->setGeometry(314, rowTop(2), 172, line);
    txtMore->setGeometry(314, rowTop(3), 172, line);
    // Spans the four rows, less 2 pixels at the top: with 18-pixel lines it starts at 32, is 4 *
    // 18 - 2 = 70 tall and ends at 102, where the fourth row ends.
    imgCover = label(FraPlayer, "imgCover", {}, {490, rowTop(0) + 2, 56, 4 * line - 2});
    imgCover->setAlignment(Qt::AlignCenter);
    txtDim->setGeometry(550, rowTop(0), 204, line);
    txtDat->setGeometry(550, rowTop(1), 204, line);
    txtPlay->setGeometry(550, rowTop(2), 204, line);

    // From y = 6 this height brings the buttons to the same bottom edge as the name line (8 +
    // header), 2 pixels above the first row, whatever the font.
    const int buttons = header + 2;
    CmdPlay = pictureButton(FraPlayer, "CmdPlay", themedIcon("media-playback-start", QStringLiteral("play.svg")), {614, 6, 30, buttons});
    cmdTagSmall = pictureButton(FraPlayer, "cmdTagSmall", themedIcon("document-edit", QStringLiteral("tag-small.svg")), {648, 6, 30, buttons});
    CmdPlay->setEnabled(false);
    cmdTagSmall->setEnabled(false);
    cmdStop = pictureButton(FraPlayer, "cmdStop", themedIcon("media-playback-stop", QStringLiteral("stop.svg")), {682, 6, 30, buttons});
    cmdStop->setEnabled(false);
    LabPlay = label(FraPlayer, "LabPlay", {}, {716, 6, 38, buttons});
    const auto nameLineLook = [this](const QString& text) {
        txtPlay->setStyleSheet(text.isEmpty() ? QStringLiteral("QLineEdit { background: transparent; }")
                                              : QStringLiteral("QLineEdit { background: black; color: white; }"));
    };
    // Called once by hand, because textChanged is not sent for a box that merely starts empty.
    nameLineLook(QString());
    // textChanged, unlike textEdited, is also sent when the program sets the text, which is how a
    // read-only box gets its content. With txtPlay as the context object the connection ends
    // together with the box.
    connect(txtPlay, &QLineEdit::textChanged, txtPlay, nameLineLook);
    // The loading text and the player bar share this rectangle, and the player is made later, so
    // it covers the text while both are visible.
    const QRect bar(550, rowTop(3) + 2, 204, line + 2);
    LabMusic = label(FraPlayer, "LabMusic", QStringLiteral("Loading music file ..."), bar);
    LabMusic->setAlignment(Qt::AlignCenter);
    MediaPlayer1 = new PlayerBar(FraPlayer);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
    MediaPlayer1->setGeometry(bar);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1; the 4 is the margin
    // below. At the usual font the bar starts at 86, is 20 tall and has bottom 105, which makes
    // the panel 110 tall.
    FraPlayer->setGeometry(8, 424, 762, bar.bottom() + 1 + 4);
    // 110 is the panel's height at the usual font, so only the excess is added. With a header of
    // 24 and lines of 22 the bar's bottom is 125, the panel is 130 tall and the window's design
    // height grows by 20.
    designSize_.rheight() += FraPlayer->height() - 110;
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
}

// Needs the panel in its final place, because the status line is put under it; it therefore runs
// after buildPanel().
void frmMain::buildStatus()
{
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(596, 400, 140, 18);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    ShaPallino = new QWidget(this);
    ShaPallino->setObjectName(QStringLiteral("ShaPallino"));
    ShaPallino->setGeometry(748, 402, 14, 14);
    // A radius of 7 on a 14 x 14 square draws a full circle; a new size needs half of it as the
    // radius.
    ShaPallino->setStyleSheet(QStringLiteral("QWidget { background: #f2d21b; border-radius: 7px; }"));
    ShaPallino->hide();

    LabStatus = label(this, "LabStatus", {}, {});
    LabStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Under the panel, as tall as its font needs.
    const int status = std::max(18, LabStatus->fontMetrics().height() + 2 * LabStatus->frameWidth());
    // With the panel at 424 and 110 tall, bottom() is 533, so the line starts at 538 after a gap
    // of 4 pixels. At 18 tall it ends at 556, which leaves 4 of the 560 design pixels below it.
    LabStatus->setGeometry(8, FraPlayer->geometry().bottom() + 5, 762, status);
    // The design height already counts 18 pixels for this line, so again only the excess is added:
    // a font 20 tall in a 1-pixel frame gives 22 and adds 4.
    designSize_.rheight() += status - 18;
}

// Tells the growth object how each control shares in the window's extra size. It must run after
// all the builders, because it needs their controls and the final designSize_. A Share holds, in
// order, the parts of the extra size that go to left, width, top and height. Controls not listed,
// such as the batch buttons, keep their place.
void frmMain::arrangeGrowth()
{
    using Share = WindowGrowth::Share;
    // The folder list takes a quarter of the extra width, the file list the rest; both
    // take all of the extra height. The panel below them takes the extra width.
    constexpr double folders = 0.25;
    constexpr double files = 1.0 - folders;
    growth_ = std::make_unique<WindowGrowth>(designSize_);
    for (QWidget* right : std::initializer_list<QWidget*>{cmdPrefs, cmdSearch, cmdExp, cmdHelp, cmdAbout, cmdUp, cmdRefr, cmdClear,
                                                          cmdDir, cmdMoveTop, cmdMoveUp, cmdMoveDown, cmdMoveBottom})
        growth_->add(right, Share{1, 0, 0, 0});
    growth_->add(CboURL, Share{0, 1, 0, 0});
    growth_->add(Drive1, Share{0, folders, 0, 0});
    growth_->add(Dir1, Share{0, folders, 0, 1});
    // Left and width shares add up to 1, so the right edge follows the window's edge. With 100
    // extra pixels of width the list moves by 25 and widens by 75, while the folder list widens by
    // the same 25 and the gap between them stays. The list's type is spelled out because the
    // controls are of different classes.
    for (QWidget* list : std::initializer_list<QWidget*>{LabFondo, LabWait, ListInput})
        growth_->add(list, Share{folders, files, 0, 1});
    growth_->add(txtFilter, Share{folders, files, 0, 0});
    growth_->add(LabFilter, Share{1, 0, 0, 0});
    // Moves with the list's left edge and takes the whole extra height as movement, so it stays
    // just below the list.
    growth_->add(chkAll, Share{folders, 0, 1, 0});
    growth_->add(LabCount, Share{folders, 0, 1, 0});
    growth_->add(ProgressBar1, Share{1, 0, 1, 0});
    growth_->add(ShaPallino, Share{1, 0, 1, 0});
    growth_->add(FraPlayer, Share{0, 1, 1, 0});
    growth_->add(LabStatus, Share{0, 1, 1, 0});
    // Inside the panel: three columns of values share the extra width.
    growth_->add(txtFil, Share{0, 0.7, 0, 0});
    // In each row the left share of one column equals left plus width of the column before it,
    // which prevents overlaps: 0.4, then 0.4 + 0.3 = 0.7, then 0.7 + 0.3 = 1. With 100 extra
    // pixels txtTit ends at 348 and txtComment starts at 354. Change one share and its neighbours
    // must change too.
    for (QWidget* left : std::initializer_list<QWidget*>{txtTit, txtArtist, txtAlbum, txtGenre})
        growth_->add(left, Share{0, 0.4, 0, 0});
    for (QWidget* middle : std::initializer_list<QWidget*>{txtComment, txtTime, txtMore})
        growth_->add(middle, Share{0.4, 0.3, 0, 0});
    // Year and track split the middle column's 0.3 between them, so the track box starts at 0.4 +
    // 0.15 = 0.55.
    growth_->add(txtYea, Share{0.4, 0.15, 0, 0});
    growth_->add(txtTrk, Share{0.55, 0.15, 0, 0});
    growth_->add(imgCover, Share{0.7, 0, 0, 0});
    for (QWidget* r : std::initializer_list<QWidget*>{txtDim, txtDat, LabPlay, LabMusic, txtPlay, MediaPlayer1})
        growth_->add(r, Share{0.7, 0.3, 0, 0});
    growth_->add(CmdPlay, Share{0.7, 0, 0, 0});
    growth_->add(cmdStop, Share{0.7, 0, 0, 0});
    growth_->add(cmdTagSmall, Share{0.7, 0, 0, 0});
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // growth_ is empty until arrangeGrowth() has run, and a resize may come before that; such an
    // event gets only the base class's handling.
    if (!growth_)
        return;
    // Hands over the whole new size, not the change since the last event.
    growth_->apply(size());
}

// Builds both pop-up menus with their first captions and the keys they display. Nothing is
// connected here, so the entries do nothing until other code connects them.
void frmMain::buildMenus()
{
    // Adds an entry that the menu owns and gives it the object name it is known by.
    auto action = [](QMenu* menu, const char* name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    SFPOPUP = new QMenu(this);
    SFPOPUP->setObjectName(QStringLiteral("SFPOPUP"));
    mnuTag = action(SFPOPUP, "mnuTag", QStringLiteral("Edit ID3 Tag and Filename"));
    // The pop-up's own four separators are kept in menu order, so that other code can reach them;
    // the one inside the Sort submenu is not among them.
    sfpopupSeparators.append(SFPOPUP->addSeparator());
    mnuPlay = action(SFPOPUP, "mnuPlay", QStringLiteral("Play/Pause"));
    mnuPlay->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    // Shown in the menu; the key itself is the key table's.
    mnuPlay->setShortcutContext(Qt::WidgetShortcut);
    mnuStop = action(SFPOPUP, "mnuStop", QStringLiteral("Stop"));
    sfpopupSeparators.append(SFPOPUP->addSeparator());
    mnuExpl = action(SFPOPUP, "mnuExpl", QStringLiteral("&Explore"));
    mnuOrderMenu = SFPOPUP->addMenu(QStringLiteral("Sort"));
    mnuOrderMenu->setObjectName(QStringLiteral("mnuOrderMenu"));
    // The action that stands for the submenu inside SFPOPUP. Disabling or renaming it changes the
    // Sort entry itself, not the entries within.
    mnuOrder = mnuOrderMenu->menuAction();
    mnuOrder->setObjectName(QStringLiteral("mnuOrder"));
    mnuOrdFree = action(mnuOrderMenu, "mnuOrdFree", QStringLiteral("Personal Order"));
    mnuOrdExt = action(mnuOrderMenu, "mnuOrdExt", QStringLiteral("by Extension"));
    // Hidden from the menu but still listed in sortMenuEntries(), so its code stays known and the
    // entry can still be checked.
    mnuOrdExt->setVisible(false);
    mnuOrdName = action(mnuOrderMenu, "mnuOrdName", QStringLiteral("by Name"));
    mnuOrdSize = action(mnuOrderMenu, "mnuOrdSize", QStringLiteral("by Size"));
    mnuOrdDate = action(mnuOrderMenu, "mnuOrdDate", QStringLiteral("by Date"));
    mnuOrderMenu->addSeparator();
    mnuOrdTrk = action(mnuOrderMenu, "mnuOrdTrk", QStringLiteral("by Track"));
    mnuOrdTitle = action(mnuOrderMenu, "mnuOrdTitle", QStringLiteral("by Title"));
    mnuOrdAuthor = action(mnuOrderMenu, "mnuOrdAuthor", QStringLiteral("by Author"));
    mnuOrdAlbum = action(mnuOrderMenu, "mnuOrdAlbum", QStringLiteral("by Album"));
    mnuOrdYear = action(mnuOrderMenu, "mnuOrdYear", QStringLiteral("by Year"));
    mnuOrdGenre = action(mnuOrderMenu, "mnuOrdGenre", QStringLiteral("by Genre"));
    mnuOrdComm = action(mnuOrderMenu, "mnuOrdComm", QStringLiteral("by Description"));
    // sortMenuEntries() reads the members set above, so this loop has to follow the making of
    // every sort entry.
    for (const auto& [a, code] : sortMenuEntries()) {
        Q_UNUSED(code);
        // The entries are not in a QActionGroup, so choosing one flips only its own mark;
        // checkSortMenu() is what leaves a single entry checked.
        a->setCheckable(true);
    }
    sfpopupSeparators.append(SFPOPUP->addSeparator());
    mnuMove = action(SFPOPUP, "mnuMove", QStringLiteral("&Move"));
    mnuSave = action(SFPOPUP, "mnuSave", QStringLiteral("&Save as"));
    SFRename = action(SFPOPUP, "SFRename", QStringLiteral("Rename"));
    sfpopupSeparators.append(SFPOPUP->addSeparator());
    SFDelete = action(SFPOPUP, "SFDelete", QStringLiteral("&Delete"));

    DIRPOPUP = new QMenu(this);
    DIRPOPUP->setObjectName(QStringLiteral("DIRPOPUP"));
    mnuDirOpen = action(DIRPOPUP, "mnuDirOpen", QStringLiteral("Show"));
    mnuDirExpl = action(DIRPOPUP, "mnuDirExpl", QStringLiteral("&Explore"));
    // The menus show the keys that do the same from the window (the key table acts on
    // them; in an open menu the key picks the entry).
    const std::pair<QAction*, QKeySequence> keys[] = {
        {mnuExpl, QKeySequence(Qt::ALT | Qt::Key_E)},    {mnuMove, QKeySequence(Qt::ALT | Qt::Key_M)},
        {mnuSave, QKeySequence(Qt::ALT | Qt::Key_S)},    {SFRename, QKeySequence(Qt::Key_F2)},
        {SFDelete, QKeySequence(Qt::ALT | Qt::Key_Delete)}, {mnuDirExpl, QKeySequence(Qt::ALT | Qt::Key_E)},
    };
    // Alt+E stands on both mnuExpl and mnuDirExpl; with the widget context neither entry claims
    // the key for the whole window.
    for (const auto& [entry, key] : keys) {
        entry->setShortcut(key);
        entry->setShortcutContext(Qt::WidgetShortcut);
    }
    DIRPOPUP->setDefaultAction(mnuDirOpen);
}

// The one place that ties menu entries to sort codes. Each code must stay unique, since
// checkSortMenu() finds its entry by comparing them. The pointers are set in buildMenus(), so this
// must not be called earlier.
QList<QPair<QAction*, QString>> frmMain::sortMenuEntries() const
{
    return {{mnuOrdFree, QStringLiteral("F")},  {mnuOrdExt, QStringLiteral("E")},
            {mnuOrdName, QStringLiteral("A")},  {mnuOrdSize, QStringLiteral("S")},
            {mnuOrdDate, QStringLiteral("D")},  {mnuOrdTrk, QStringLiteral("K")},
            {mnuOrdTitle, QStringLiteral("T")}, {mnuOrdAuthor, QStringLiteral("H")},
            {mnuOrdAlbum, QStringLiteral("B")}, {mnuOrdYear, QStringLiteral("Y")},
            {mnuOrdGenre, QStringLiteral("G")}, {mnuOrdComm, QStringLiteral("C")}};
}

// Goes through all entries, so the old mark is cleared in the same pass that sets the new one: "K"
// checks only mnuOrdTrk. An empty code, or one no entry has, leaves nothing checked, and the
// comparison is case-sensitive. setChecked() sends toggled but not triggered, so code connected to
// triggered does not run.
void frmMain::checkSortMenu(const QString& code)
{
    for (const auto& [a, entryCode] : sortMenuEntries())
        a->setChecked(!code.isEmpty() && entryCode == code);
}
