#include "edit/ui/tag_rename_dialog.h"

#include "app/message_catalogue.h"
#include "app/program_state.h"
#include "app/settings_store.h"
#include "app/ui/dialog_title.h"
#include "app/ui/interface_texts.h"
#include "browse/path_split.h"
#include "edit/edit_messages.h"
#include "edit/name_composition.h"
#include "edit/tags_from_name.h"
#include "edit/undo_table.h"
#include "edit/write_tag.h"
#include "platform/native_path.h"
#include "platform/platform.h"
#include "tags/genre_table.h"
#include "tags/read_tag.h"
#include "tags/tag_component.h"
#include "tags/ui/genre_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

const QString UserDef = QStringLiteral("UserDef");
constexpr int RowTop = 92;
constexpr int RowHeight = 24;

QString trimmedBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

bool isNumber(const QString& text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

// Changes made by the program itself keep the year check quiet.
class EventsOff {
public:
    EventsOff() : was_(programState().EventsEnabled) { programState().EventsEnabled = false; }
    ~EventsOff() { programState().EventsEnabled = was_; }
    EventsOff(const EventsOff&) = delete;
    EventsOff& operator=(const EventsOff&) = delete;

private:
    bool was_;
};

// A box takes at most `limit` typed characters, yet shows a longer value read from a
// file in full (a maximum length would cut it) and lets the user shorten it.
class LimitedBox : public QLineEdit {
public:
    explicit LimitedBox(int limit) : limit_(limit) { setMaxLength(32767); }

protected:
    void keyPressEvent(QKeyEvent* event) override { guarded([&] { QLineEdit::keyPressEvent(event); }); }
    void inputMethodEvent(QInputMethodEvent* event) override { guarded([&] { QLineEdit::inputMethodEvent(event); }); }
    void dropEvent(QDropEvent* event) override { guarded([&] { QLineEdit::dropEvent(event); }); }

private:
    template <typename F>
    void guarded(F&& edit)
    {
        const QString before = text();
        const int cursor = cursorPosition();
        edit();
        if (text().size() > limit_ && text().size() > before.size()) {
            setText(before);
            setCursorPosition(cursor);
        }
    }
    int limit_;
};

template <typename W>
W* named(W* w, const char* name, QWidget* parent, const QRect& geometry)
{
    w->setParent(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

} // namespace

frmTagInfo::frmTagInfo(Platform& platform, TagComponent& component, Hooks hooks, QWidget* parent)
    : QDialog(parent), platform_(platform), component_(component), hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("frmTagInfo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral(" Vardel"));
    setModal(true);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The field captions stand in rows of their own above the boxes; where the font is
    // taller than the design's, the rows, the frames and the window grow with it.
    labelHeight_ = std::max(14, QFontMetrics(font()).height());
    extraHeight_ = 8 * (labelHeight_ - 14);
    build();
    setFixedSize(660, 500 + extraHeight_);
    Apply_Texts(*this);
    Apply_Tooltips(*this, programState().SwTips);
    placeButtons();
    keepTitleWhole(*this);
}

void frmTagInfo::placeButtons()
{
    // The four buttons share the row beside the new name; each gets the room its text
    // needs in the current language and the rest of the row is shared out evenly.
    const std::array<QPushButton*, 4> row{cmdAbort, CmdCancel, cmdSave, cmdSaveAll};
    constexpr int left = 326, right = 652, gap = 6, padding = 12;
    const QFontMetrics fm(font());
    std::array<int, 4> widths{};
    int used = gap * int(row.size() - 1);
    for (size_t i = 0; i < row.size(); ++i) {
        QString shown = row[i]->text();
        shown.remove(u'&');
        widths[i] = fm.horizontalAdvance(shown) + padding;
        used += widths[i];
    }
    const int share = (right - left - used) / int(row.size());
    int x = left;
    for (size_t i = 0; i < row.size(); ++i) {
        const int w = i + 1 == row.size() ? right - x : widths[i] + share;
        row[i]->setGeometry(x, row[i]->y(), w, row[i]->height());
        x += w + gap;
    }
}

void frmTagInfo::build()
{
    LabFile = named(new QLabel(QStringLiteral("File")), "LabFile", this, {8, 10, 64, 20});
    txtName = named(new QLineEdit, "txtName", this, {74, 8, 576, 22});
    LabPath = named(new QLabel(QStringLiteral("Path")), "LabPath", this, {8, 36, 64, 20});
    txtPath = named(new QLineEdit, "txtPath", this, {74, 34, 576, 22});
    for (QLineEdit* e : {txtName, txtPath}) {
        e->setReadOnly(true);
        e->setMaxLength(32767);
    }

    FraName = named(new QGroupBox(QStringLiteral(" File name ")), "FraName", this, {8, 62, 310, 330 + extraHeight_});
    OptStdName = named(new QRadioButton(QStringLiteral("Unchanged filename")), "OptStdName", FraName, {10, 20, 290, 20});
    OptParName = named(new QRadioButton(QStringLiteral("Create filenames from:")), "OptParName", FraName, {10, 42, 290, 20});
    chkCreate = named(new QCheckBox(QStringLiteral("Create Tag from filename")), "chkCreate", FraName, {10, 64, 290, 20});
    chkCreate->setEnabled(false);
    const char* labels[6] = {" Genre  $G", " Year   $Y", " Artist $A", " Album  $B", " Track# $K", " Title  $T"};
    for (int i = 0; i < 6; ++i) {
        const QByteArray row = "Picture0(" + QByteArray::number(i + 1) + ")";
        Picture0[size_t(i)] = named(new QWidget, row.constData(), FraName, {10, RowTop + i * RowHeight, 210, 22});
        const QByteArray check = "chkPar(" + QByteArray::number(i + 1) + ")";
        chkPar[size_t(i)] = named(new QCheckBox, check.constData(), Picture0[size_t(i)], {2, 2, 18, 18});
        chkPar[size_t(i)]->setAutoFillBackground(true);
        const QByteArray label = "labPar(" + QByteArray::number(i + 1) + ")";
        labPar[size_t(i)] = named(new QLabel(QString::fromLatin1(labels[i])), label.constData(), Picture0[size_t(i)],
                                  {24, 2, 180, 18});
        labPar[size_t(i)]->installEventFilter(this);
        chkPar[size_t(i)]->installEventFilter(this);
        slotTop_[size_t(i)] = RowTop + i * RowHeight;
    }
    VScroll1 = named(new QScrollBar(Qt::Vertical), "VScroll1", FraName, {226, RowTop, 18, 6 * RowHeight - 2});
    VScroll1->setRange(1, 6);
    VScroll1->setPageStep(1);
    VScroll1->setValue(1);
    VScroll1->setEnabled(false);
    LabMove = named(new QLabel(QStringLiteral("change order")), "LabMove", FraName, {248, RowTop, 60, 40});
    LabMove->setWordWrap(true);
    LabSep = named(new QLabel(QStringLiteral("separated by")), "LabSep", FraName, {10, 242, 110, 20});
    txtSep = named(new QLineEdit, "txtSep", FraName, {124, 240, 60, 22});
    chkAdv = named(new QCheckBox(QStringLiteral("Advanced (Prefix, Suffix, substituting $A, $T ...)")), "chkAdv",
                   FraName, {10, 268, 296, 20});
    chkAdv->setEnabled(false);
    txtAdv = named(new QLineEdit, "txtAdv", FraName, {10, 292, 290, 22});
    txtAdv->setEnabled(false);
    txtAdv->setMaxLength(32767);

    LabName = named(new QLabel(QStringLiteral("New name")), "LabName", this, {8, 398 + extraHeight_, 100, 20});
    txtFile = named(new QPlainTextEdit, "txtFile", this, {8, 418 + extraHeight_, 310, 40});
    txtFile->setReadOnly(true);

    FraConv = named(new QGroupBox, "FraConv", this, {326, 62, 326, 330 + extraHeight_});
    LabConst = named(new QLabel(QStringLiteral("For All Files")), "LabConst", FraConv, {228, 8, 96, 16});
    auto fieldRow = [&](int row, const char* labelName, const QString& caption, QWidget* field, const char* fieldName,
                        QCheckBox*& all, const char* allName) {
        const int y = 28 + row * (labelHeight_ + 22);
        auto* l = named(new QLabel(caption), labelName, FraConv, {8, y, 220, labelHeight_});
        named(field, fieldName, FraConv, {8, y + labelHeight_, 250, 22});
        if (allName)
            all = named(new QCheckBox, allName, FraConv, {270, y + labelHeight_ + 2, 20, 20});
        return l;
    };
    QCheckBox* none = nullptr;
    txtTit = new LimitedBox(TitleFieldLength);
    txtAut = new LimitedBox(30);
    txtAlb = new LimitedBox(30);
    txtDes = new LimitedBox(30);
    txtCop = new QLineEdit;
    txtYear = new LimitedBox(4);
    cboTrack = new QComboBox;
    cboGenre = new QComboBox;
    LabTit = fieldRow(0, "LabTit", QStringLiteral("Title    (max 30)"), txtTit, "txtTit", chkAllTit, "chkAllTit");
    LabAut = fieldRow(1, "LabAut", QStringLiteral("Artist"), txtAut, "txtAut", chkAllArt, "chkAllArt");
    LabAlb = fieldRow(2, "LabAlb", QStringLiteral("Album"), txtAlb, "txtAlb", chkAllAlb, "chkAllAlb");
    LabDes = fieldRow(3, "LabDes", QStringLiteral("Description"), txtDes, "txtDes", chkAllDes, "chkAllDes");
    LabCop = fieldRow(4, "LabCop", QStringLiteral("Copyright"), txtCop, "txtCop", chkAllCop, "chkAllCop");
    labTrack = fieldRow(5, "labTrack", QStringLiteral("Track"), cboTrack, "cboTrack", none, nullptr);
    LabYear = fieldRow(6, "LabYear", QStringLiteral("Year"), txtYear, "txtYear", chkAllYea, "chkAllYea");
    LabGenre = fieldRow(7, "LabGenre", QStringLiteral("Genre"), cboGenre, "cboGenre", chkAllGen, "chkAllGen");
    cboTrack->setGeometry(8, 28 + 5 * (labelHeight_ + 22) + labelHeight_, 80, 22);
    txtYear->setGeometry(8, 28 + 6 * (labelHeight_ + 22) + labelHeight_, 80, 22);
    txtCop->setReadOnly(true);
    txtCop->setEnabled(false);
    txtCop->setMaxLength(32767);
    chkAllCop->hide();
    chkAllCop->setEnabled(false);
    for (QLineEdit* e : {txtTit, txtAut, txtAlb, txtDes, txtCop, txtYear})
        e->installEventFilter(this);
    txtFile->installEventFilter(this);

    const int by = 466 + extraHeight_;
    cmdReload = named(new QPushButton(QStringLiteral("Reload")), "cmdReload", this, {326, by - 68, 140, 26});
    cmdRemove = named(new QPushButton(QStringLiteral("Remove Tag")), "cmdRemove", this, {476, by - 68, 140, 26});
    chkAllRemove = named(new QCheckBox, "chkAllRemove", this, {622, by - 64, 20, 20});
    cmdAbort = named(new QPushButton(QStringLiteral("Quit")), "cmdAbort", this, {326, by - 30, 72, 26});
    CmdCancel = named(new QPushButton(QStringLiteral("Cancel")), "CmdCancel", this, {404, by - 30, 72, 26});
    cmdSave = named(new QPushButton(QStringLiteral("Save")), "cmdSave", this, {482, by - 30, 80, 26});
    cmdSaveAll = named(new QPushButton(QStringLiteral("Save All")), "cmdSaveAll", this, {568, by - 30, 84, 26});
    cmdAbort->hide();
    cmdSaveAll->hide();
    cmdSave->setDefault(true);
    cmdSave->setAutoDefault(true);
    for (QPushButton* b : {cmdReload, cmdRemove, cmdAbort, CmdCancel, cmdSaveAll})
        b->setAutoDefault(false);

    connect(cmdSave, &QPushButton::clicked, this, &frmTagInfo::cmdSave_Click);
    connect(cmdSaveAll, &QPushButton::clicked, this, &frmTagInfo::cmdSaveAll_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmTagInfo::CmdCancel_Click);
    connect(cmdAbort, &QPushButton::clicked, this, &frmTagInfo::cmdAbort_Click);
    connect(cmdReload, &QPushButton::clicked, this, &frmTagInfo::cmdReload_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmTagInfo::cmdRemove_Click);
    connect(OptParName, &QRadioButton::clicked, this, &frmTagInfo::OptParName_Click);
    connect(OptStdName, &QRadioButton::clicked, this, &frmTagInfo::OptStdName_Click);
    connect(chkCreate, &QCheckBox::clicked, this, &frmTagInfo::chkCreate_Click);
    connect(chkAdv, &QCheckBox::clicked, this, &frmTagInfo::chkAdv_Click);
    connect(txtAdv, &QLineEdit::textChanged, this, &frmTagInfo::txtAdv_Change);
    connect(txtSep, &QLineEdit::textChanged, this, &frmTagInfo::txtSep_Change);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmTagInfo::moveRow);
    for (int i = 0; i < 6; ++i)
        connect(chkPar[size_t(i)], &QCheckBox::clicked, this, [this, i] { selectRow(i + 1); });
    connect(txtTit, &QLineEdit::textChanged, this, [this](const QString& t) { fieldChanged(6, t); });
    connect(txtAut, &QLineEdit::textChanged, this, [this](const QString& t) { fieldChanged(3, t); });
    connect(txtAlb, &QLineEdit::textChanged, this, [this](const QString& t) { fieldChanged(4, t); });
    connect(txtYear, &QLineEdit::textChanged, this, &frmTagInfo::txtYear_Change);
    connect(cboGenre, &QComboBox::currentIndexChanged, this, [this](int i) {
        fieldChanged(1, i <= 0 ? QString() : cboGenre->itemText(i));
    });
    connect(cboTrack, &QComboBox::currentIndexChanged, this, [this](int i) {
        fieldChanged(5, i <= 0 ? QString() : cboTrack->itemText(i));
    });
    for (QCheckBox* b : {chkAllTit, chkAllArt, chkAllAlb, chkAllDes, chkAllYea, chkAllGen, chkAllCop, chkAllRemove})
        connect(b, &QCheckBox::clicked, this, &frmTagInfo::Abilita_SaveAll);
}

QList<QCheckBox*> frmTagInfo::fieldBoxes() const
{
    return {chkAllTit, chkAllArt, chkAllCop, chkAllAlb, chkAllDes, chkAllGen, chkAllYea};
}

bool frmTagInfo::multiFile() const { return programState().SelectedCount > 1; }

void frmTagInfo::run()
{
    load();
    ProgramState& st = programState();
    if (closed_)
        return;
    if (st.Edit.ApplyToAll) {
        // A tag that could not be read is never overwritten with empty values.
        if (!readOk_) {
            st.Edit.PassedOver.append(shownPath(Split_Name(st.CurrentFilePath)) + QStringLiteral(": ")
                                      + tagNotReadText()
                                      + (readError_.isEmpty() ? QString() : QStringLiteral(" (") + readError_ + u')'));
            closeWith(true, false);
            return;
        }
        cmdSave_Click();
        return;
    }
    hooks_.runModal(*this);
    // Closed by the window manager or a test without a button: a Quit.
    if (!closed_)
        closeWith(true, true);
}

void frmTagInfo::load()
{
    ProgramState& st = programState();
    EditState& ed = st.Edit;
    // 1. and 2.
    initialised_ = false;
    forgetPreviousFile();
    FraConv->setTitle(u' ' + Get_Message(509, QStringLiteral("Tag Information")) + u' ');
    txtName->setText(shownPath(Split_Name(st.CurrentFilePath)));
    txtPath->setText(shownPath(Split_Folder(st.CurrentFilePath).value_or(QString())));
    const QString fileName = Split_Name(st.CurrentFilePath);
    // Every setting the load needs, read in one opening of the store (in a Save All the
    // load runs for every file).
    const QStringList keys{"chkAllTit", "chkAllArt", "chkAllCop", "chkAllAlb", "chkAllDes", "chkAllGen", "chkAllYea"};
    QList<std::pair<QString, QString>> wanted;
    for (const QString& key : keys)
        wanted.append({key, QStringLiteral("0")});
    for (int i = 0; i < 6; ++i) {
        wanted.append({QStringLiteral("relPos%1").arg(i + 1), QString()});
        wanted.append({QStringLiteral("Par%1").arg(i + 1), QStringLiteral("0")});
    }
    wanted.append({QStringLiteral("txtAdv"), QString()});
    wanted.append({QStringLiteral("xsep"), QString()});
    wanted.append({QStringLiteral("chkCreate"), QStringLiteral("0")});
    QHash<QString, QString> stored;
    {
        const QStringList values = Get_Settings(UserDef, wanted);
        for (qsizetype i = 0; i < wanted.size(); ++i)
            stored.insert(wanted[i].first, values[i]);
    }
    // 3.
    const QList<QCheckBox*> boxes = fieldBoxes();
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(stored.value(keys[i]) == QLatin1String("1"));
    // 4.
    for (int i = 0; i < 6; ++i) {
        const int slot = parseSettingInt(stored.value(QStringLiteral("relPos%1").arg(i + 1))).value_or(i + 1);
        ed.Params.slot[size_t(i)] = slot >= 1 && slot <= 6 ? slot : i + 1;
    }
    // A damaged setting could put two rows on one slot: the design order then.
    {
        std::array<int, 6> seen{};
        for (int s : ed.Params.slot)
            ++seen[size_t(s - 1)];
        if (std::any_of(seen.begin(), seen.end(), [](int n) { return n != 1; }))
            ed.Params.slot = {1, 2, 3, 4, 5, 6};
    }
    for (int i = 0; i < 6; ++i)
        chkPar[size_t(i)]->setChecked(stored.value(QStringLiteral("Par%1").arg(i + 1)) == QLatin1String("1"));
    placeRows();
    // 5. In apply-to-all mode a file that cannot be read is passed over and listed at the
    // end of the run, so its read says nothing here.
    if (ed.ApplyToAll) {
        st.Tag.clear();
        readOk_ = readTagInfo(st.CurrentFilePath, st.Tag, &readError_);
    } else {
        readOk_ = Read_Tag(st.CurrentFilePath, platform_);
    }
    if (!readOk_)
        st.Tag.clear();
    if (st.RestartMode) {
        closeWith(true, false);
        return;
    }
    // 6.
    rowsReady_ = true;
    selectedParam_ = 1;
    for (int i = 2; i <= 6; ++i)
        if (chkPar[size_t(i - 1)]->isChecked() && ed.Params.slot[size_t(i - 1)] < ed.Params.slot[size_t(selectedParam_ - 1)])
            selectedParam_ = i;
    selectRow(selectedParam_);
    // 7.
    if (!(ed.ApplyToAll && !readOk_))
        addUndoEntry(st.CurrentFilePath, readOk_ ? &st.Tag : nullptr, st.SelectedCount < 2);
    // 8.
    {
        EventsOff quiet;
        // The lists are the same for every file of a run: filled once.
        if (cboGenre->count() == 0)
            Fill_Genre_List(cboGenre);
        cboGenre->setCurrentIndex(-1);
        if (cboTrack->count() == 0) {
            QStringList tracks;
            for (int t = 0; t <= 255; ++t)
                tracks.append(QString::number(t));
            cboTrack->addItems(tracks);
        }
        cboTrack->setCurrentIndex(-1);
    }
    // 9.
    const ForAllValues& all = ed.ForAll;
    if (all.genre) st.Tag.genre = all.genreValue;
    if (all.year) st.Tag.year = all.yearValue;
    if (all.artist) st.Tag.artist = all.artistValue;
    if (all.album) st.Tag.album = all.albumValue;
    if (all.title) st.Tag.title = all.titleValue;
    if (all.comment) st.Tag.comment = all.commentValue;
    if (all.AllRemove) {
        st.Tag.genre = QString::fromLatin1(NoGenreEntry);
        st.Tag.year.clear();
        st.Tag.artist.clear();
        st.Tag.album.clear();
        st.Tag.title.clear();
        st.Tag.comment.clear();
    }
    // 10.
    ed.Params.value = {st.Tag.genre, st.Tag.year, st.Tag.artist, st.Tag.album,
                       isNumber(st.Tag.track) ? st.Tag.track : QString(), st.Tag.title};
    // 11.
    {
        EventsOff quiet;
        Carica_Textbox();
    }
    loadedTitle_ = txtTit->text();
    // 12.
    baseName_ = fileName.left(fileName.size() - 4);
    showNewName(baseName_);
    // 13.
    txtAdv->setText(stored.value(QStringLiteral("txtAdv")));
    ed.NameSeparator = stored.value(QStringLiteral("xsep"));
    if (ed.NameSeparator.isEmpty() && ed.ProcessedCount == 0)
        ed.NameSeparator = Ricava_Delimitatore(fileName);
    if (txtSep->text() == ed.NameSeparator)
        txtSep_Change();
    else
        txtSep->setText(ed.NameSeparator);
    // 14. and 15.
    initialised_ = true;
    if (ed.ComposeNames) {
        OptParName->setChecked(true);
        OptParName_Click();
    } else {
        OptStdName->setChecked(true);
        OptStdName_Click();
    }
    // 16.
    if (ed.ApplyToAll) {
        chkCreate->setChecked(stored.value(QStringLiteral("chkCreate")) == QLatin1String("1"));
        if (chkCreate->isChecked())
            chkCreate_Click();
    }
    // 18.
    if (ed.ApplyToAll)
        return;
    if (!multiFile()) {
        for (QCheckBox* b : fieldBoxes())
            b->setEnabled(false);
        chkAllRemove->setEnabled(false);
    } else {
        cmdSaveAll->show();
        cmdAbort->show();
        bool any = false;
        for (QCheckBox* b : fieldBoxes()) {
            b->setEnabled(b != chkAllCop);
            any = any || b->isChecked();
        }
        chkAllRemove->setEnabled(true);
        any = any || chkAllRemove->isChecked();
        if (any)
            cmdSaveAll->setEnabled(true);
    }
}

// A box that still held the previous file's text would not be set again for an equal
// value, and the name rules would then see the untrimmed value from the tag; cleared
// here, each file goes through the same steps as in a new dialog. Whatever the clearing
// sets off is overwritten further on in load().
void frmTagInfo::forgetPreviousFile()
{
    EventsOff quiet;
    closed_ = false;
    readOk_ = false;
    readError_.clear();
    rowsReady_ = false;
    orderMovesEnabled_ = false;
    saveAllHeld_ = false;
    selectedParam_ = 1;
    baseName_.clear();
    loadedTitle_.clear();
    composedName_.clear();
    for (QLineEdit* e : {txtTit, txtAut, txtAlb, txtDes, txtCop, txtYear, txtSep, txtAdv})
        e->clear();
    cboGenre->setCurrentIndex(-1);
    cboTrack->setCurrentIndex(-1);
    chkAdv->setChecked(false);
    chkCreate->setChecked(false);
    chkAllRemove->setChecked(false);
    VScroll1->setValue(1);
}

void frmTagInfo::showNewName(const QString& name)
{
    composedName_ = name;
    // Laying out the box's text is most of a name's cost, and in a Save All no one sees it.
    if (!programState().Edit.ApplyToAll || isVisible())
        txtFile->setPlainText(shownPath(name));
}

void frmTagInfo::placeRows()
{
    const EditState& ed = programState().Edit;
    for (size_t i = 0; i < 6; ++i)
        Picture0[i]->move(10, slotTop_[size_t(ed.Params.slot[i] - 1)]);
}

void frmTagInfo::Carica_Textbox()
{
    const TagInfo& t = programState().Tag;
    const auto put = [](QLineEdit* box, const QString& v) {
        if (box->text() != v) {
            box->setText(v);
            box->setCursorPosition(0);
        }
    };
    put(txtYear, t.year);
    put(txtTit, t.title);
    put(txtAut, t.artist);
    put(txtAlb, t.album);
    put(txtCop, t.copyright);
    put(txtDes, t.comment);
    if (!t.genre.isEmpty() && t.genre != cboGenre->currentText()) {
        const int i = cboGenre->findText(t.genre);
        if (i >= 0)
            cboGenre->setCurrentIndex(i);
    }
    if (!t.track.isEmpty() && t.track != cboTrack->currentText()) {
        const int i = cboTrack->findText(t.track);
        if (i >= 0)
            cboTrack->setCurrentIndex(i);
    }
}

void frmTagInfo::Abilita_SaveAll()
{
    if (saveAllHeld_)
        return;
    bool any = chkAllRemove->isChecked();
    for (QCheckBox* b : fieldBoxes())
        any = any || b->isChecked();
    cmdSaveAll->setEnabled(any);
}

void frmTagInfo::setSaveAllEnabled(bool enabled, bool hold)
{
    cmdSaveAll->setEnabled(enabled);
    saveAllHeld_ = hold;
}

void frmTagInfo::selectRow(int param)
{
    if (!rowsReady_)
        return;
    EditState& ed = programState().Edit;
    selectedParam_ = param;
    orderMovesEnabled_ = false;
    for (size_t i = 0; i < 6; ++i) {
        chkPar[i]->setBackgroundRole(QPalette::Button);
        labPar[i]->setFrameStyle(QFrame::NoFrame);
        labPar[i]->move(24, 2);
    }
    VScroll1->setValue(ed.Params.slot[size_t(param - 1)]);
    recompose();
    chkAdv->setChecked(false);
    orderMovesEnabled_ = true;
    const size_t s = size_t(param - 1);
    if (chkPar[s]->isEnabled()) {
        VScroll1->setEnabled(true);
        labPar[s]->setFrameStyle(QFrame::Box | QFrame::Plain);
        labPar[s]->move(23, 2);
        chkPar[s]->setBackgroundRole(QPalette::Light);
    }
}

void frmTagInfo::moveRow(int slot)
{
    if (!orderMovesEnabled_)
        return;
    EditState& ed = programState().Edit;
    const size_t selected = size_t(selectedParam_ - 1);
    const int oldSlot = ed.Params.slot[selected];
    for (size_t i = 0; i < 6; ++i)
        if (ed.Params.slot[i] == slot)
            ed.Params.slot[i] = oldSlot;
    ed.Params.slot[selected] = slot;
    placeRows();
    recompose();
}

void frmTagInfo::recompose()
{
    if (!initialised_)
        return;
    if (programState().Edit.ComposeNames) {
        EditState& ed = programState().Edit;
        for (size_t i = 0; i < 6; ++i)
            ed.Params.ticked[i] = chkPar[i]->isChecked();
        showNewName(Imposta_Nome(ed.Params, baseName_, ed.NameSeparator));
    } else {
        fillFromName({}, true);
    }
}

void frmTagInfo::fillFromName(const QString& pattern, bool byRows)
{
    if (!initialised_)
        return;
    EditState& ed = programState().Edit;
    for (size_t i = 0; i < 6; ++i)
        ed.Params.ticked[i] = chkPar[i]->isChecked();
    NameFilledFields f;
    f.title = txtTit->text();
    f.artist = txtAut->text();
    f.album = txtAlb->text();
    f.copyright = txtCop->text();
    f.description = txtDes->text();
    f.year = txtYear->text();
    f.genreIndex = cboGenre->currentIndex();
    const KeptFields kept{chkAllTit->isChecked(), chkAllArt->isChecked(), chkAllAlb->isChecked(),
                          chkAllCop->isChecked(), chkAllDes->isChecked(), chkAllYea->isChecked(),
                          chkAllGen->isChecked()};
    if (byRows) {
        if (baseName_.isEmpty())
            return;
        Imposta_Tag(ed.Params, baseName_, ed.NameSeparator, kept, f);
    } else {
        Imposta_TagAdv(baseName_, ed.NameSeparator, pattern, kept, f);
    }
    txtTit->setText(f.title);
    txtAut->setText(f.artist);
    txtAlb->setText(f.album);
    txtCop->setText(f.copyright);
    txtDes->setText(f.description);
    txtYear->setText(f.year);
    cboGenre->setCurrentIndex(f.genreIndex);
}

void frmTagInfo::OptParName_Click()
{
    EditState& ed = programState().Edit;
    if (OptParName->isChecked()) {
        chkCreate->setChecked(false);
        chkCreate->setEnabled(false);
        VScroll1->setEnabled(true);
        for (size_t i = 0; i < 6; ++i) {
            chkPar[i]->setEnabled(true);
            labPar[i]->setEnabled(true);
        }
        chkAdv->setEnabled(true);
        txtSep->setEnabled(true);
        txtAdv->setEnabled(chkAdv->isChecked());
        chkPar[size_t(selectedParam_ - 1)]->setBackgroundRole(QPalette::Light);
        ed.ComposeNames = true;
        for (size_t i = 0; i < 6; ++i)
            ed.Params.ticked[i] = chkPar[i]->isChecked();
        if (initialised_)
            showNewName(chkAdv->isChecked() ? Imposta_NomeAdv(ed.Params, txtAdv->text(), baseName_)
                                            : Imposta_Nome(ed.Params, baseName_, ed.NameSeparator));
    }
    ed.ComposeNames = OptParName->isChecked();
    if (multiFile())
        setSaveAllEnabled(true, true);
}

// Back to the file's own name: the parameter rows, the pattern and the separator are off.
void frmTagInfo::disableNameParameters()
{
    for (size_t i = 0; i < 6; ++i) {
        chkPar[i]->setEnabled(false);
        labPar[i]->setEnabled(false);
        chkPar[i]->setBackgroundRole(QPalette::Button);
    }
    showNewName(baseName_);
    chkAdv->setEnabled(false);
    txtAdv->setEnabled(false);
    txtSep->setEnabled(false);
}

void frmTagInfo::OptStdName_Click()
{
    EditState& ed = programState().Edit;
    if (OptStdName->isChecked()) {
        VScroll1->setEnabled(false);
        disableNameParameters();
        if (multiFile() && chkCreate->isChecked())
            setSaveAllEnabled(true, true);
        else
            setSaveAllEnabled(false, false);
    }
    ed.ComposeNames = OptParName->isChecked();
    chkCreate->setEnabled(true);
}

void frmTagInfo::chkCreate_Click()
{
    if (chkCreate->isChecked()) {
        if (!multiFile())
            for (QCheckBox* b : fieldBoxes())
                b->setChecked(false);
        OptStdName->setChecked(true);
        OptStdName_Click();
        VScroll1->setEnabled(true);
        for (size_t i = 0; i < 6; ++i) {
            chkPar[i]->setEnabled(true);
            labPar[i]->setEnabled(true);
        }
        chkAdv->setEnabled(true);
        txtSep->setEnabled(true);
        txtAdv->setEnabled(chkAdv->isChecked());
        selectRow(selectedParam_);
        if (multiFile())
            setSaveAllEnabled(true, true);
    } else {
        if (multiFile())
            for (QCheckBox* b : fieldBoxes())
                b->setEnabled(b != chkAllCop);
        cmdReload->setEnabled(true);
        disableNameParameters();
        if (multiFile())
            setSaveAllEnabled(false, false);
    }
}

void frmTagInfo::chkAdv_Click()
{
    EditState& ed = programState().Edit;
    txtAdv->setEnabled(chkAdv->isChecked());
    txtSep->setEnabled(!chkAdv->isChecked());
    if (chkAdv->isChecked()) {
        txtAdv_Change();
    } else if (ed.ComposeNames) {
        recompose();
    } else {
        fillFromName({}, true);
    }
}

void frmTagInfo::txtAdv_Change()
{
    if (!initialised_)
        return;
    EditState& ed = programState().Edit;
    if (ed.ComposeNames)
        showNewName(Imposta_NomeAdv(ed.Params, txtAdv->text(), baseName_));
    else
        fillFromName(txtAdv->text(), false);
}

void frmTagInfo::txtSep_Change()
{
    EditState& ed = programState().Edit;
    ed.NameSeparator = txtSep->text().isEmpty() ? QStringLiteral(" ") : txtSep->text();
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    if (std::any_of(ed.NameSeparator.begin(), ed.NameSeparator.end(), [](QChar c) { return forbidden.contains(c); })) {
        platform_.dialogs->inform(QStringLiteral("Vardel"),
                                  Get_Message(1004, QStringLiteral("Don't use the characters"))
                                      + QStringLiteral("  \\/:*?\">"));
        txtSep->clear();
        return;
    }
    if (chkAdv->isChecked())
        return;
    recompose();
}

void frmTagInfo::fieldChanged(int param, const QString& text)
{
    EditState& ed = programState().Edit;
    ed.Params.value[size_t(param - 1)] = param == 1 || param == 5 ? text : trimmedBlanks(text);
    if (ed.ComposeNames && initialised_) {
        for (size_t i = 0; i < 6; ++i)
            ed.Params.ticked[i] = chkPar[i]->isChecked();
        showNewName(Imposta_Nome(ed.Params, baseName_, ed.NameSeparator));
    }
}

void frmTagInfo::txtYear_Change()
{
    const QString text = txtYear->text();
    const QString stripped = QString(text).remove(u' ');
    if (stripped != text) {
        txtYear->setText(stripped);
        return;
    }
    if (!stripped.isEmpty() && !isNumber(stripped) && programState().EventsEnabled) {
        platform_.dialogs->inform(QStringLiteral("Vardel"), Get_Message(1001, QStringLiteral("Type a numeric value")));
        txtYear->selectAll();
        txtYear->setFocus();
    }
    fieldChanged(2, stripped);
}

bool frmTagInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 6; ++i)
            if (watched == labPar[size_t(i)] && labPar[size_t(i)]->isEnabled())
                selectRow(i + 1);
        // A click into a text box takes Enter away from Save for the rest of the dialog.
        if (watched == txtTit || watched == txtAut || watched == txtCop || watched == txtDes) {
            cmdSave->setDefault(false);
            cmdSave->setAutoDefault(false);
        }
    } else if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < 6; ++i)
            if (watched == chkPar[size_t(i)])
                selectRow(i + 1);
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->selectAll();
        if (watched == txtFile)
            txtFile->selectAll();
    }
    return QDialog::eventFilter(watched, event);
}

void frmTagInfo::cmdSave_Click()
{
    ProgramState& st = programState();
    EditState& ed = st.Edit;
    // 1.
    if (hooks_.enableUndo)
        hooks_.enableUndo();
    // 2. A title the user did not change keeps its length; the cut is for titles typed
    // or taken from a file name.
    QString title = trimmedBlanks(txtTit->text());
    if (txtTit->text() != loadedTitle_)
        title = title.left(TitleFieldLength);
    st.Tag.title = title;
    st.Tag.artist = trimmedBlanks(txtAut->text());
    st.Tag.album = trimmedBlanks(txtAlb->text());
    st.Tag.comment = trimmedBlanks(txtDes->text());
    st.Tag.year = trimmedBlanks(txtYear->text());
    st.Tag.track = cboTrack->currentIndex() >= 0 ? cboTrack->currentText() : QString();
    st.Tag.genre = cboGenre->currentIndex() >= 0 ? cboGenre->currentText() : QString();
    // 3.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written = Write_Tag(st.CurrentFilePath, platform_, component_, &error);
    QApplication::restoreOverrideCursor();
    if (!written) {
        if (ed.ApplyToAll)
            ed.PassedOver.append(shownPath(Split_Name(st.CurrentFilePath)) + QStringLiteral(": ")
                                 + tagErrorInWords(error));
        else
            platform_.dialogs->inform(QStringLiteral("Vardel"), tagWriteFailedText(st.CurrentFilePath, error),
                                      DialogService::Icon::Critical);
    }
    // 4. The box shows the name for the eye; the name itself keeps the file system's bytes.
    if (OptParName->isChecked())
        ed.NewName = composedName_;
    // 5.
    if (chkAllRemove->isChecked()) {
        ed.ForAll.AllRemove = true;
    } else {
        ForAllValues& all = ed.ForAll;
        if (chkAllTit->isChecked()) { all.title = true; all.titleValue = st.Tag.title; }
        if (chkAllArt->isChecked()) { all.artist = true; all.artistValue = st.Tag.artist; }
        if (chkAllAlb->isChecked()) { all.album = true; all.albumValue = st.Tag.album; }
        if (chkAllDes->isChecked()) { all.comment = true; all.commentValue = st.Tag.comment; }
        if (chkAllYea->isChecked()) { all.year = true; all.yearValue = st.Tag.year; }
        if (chkAllGen->isChecked()) { all.genre = true; all.genreValue = st.Tag.genre; }
        // One write of the settings file: each write replaces the file and waits for the
        // disk, which a Save All would otherwise pay some twenty times per file.
        QList<std::pair<QString, QString>> values;
        values.append({QStringLiteral("xsep"), ed.NameSeparator});
        values.append({QStringLiteral("chkCreate"), checkText(chkCreate->isChecked())});
        for (int i = 0; i < 6; ++i) {
            values.append({QStringLiteral("Par%1").arg(i + 1), checkText(chkPar[size_t(i)]->isChecked())});
            values.append({QStringLiteral("relPos%1").arg(i + 1), QString::number(ed.Params.slot[size_t(i)])});
        }
        if (txtAdv->text().contains(u'$'))
            values.append({QStringLiteral("txtAdv"), txtAdv->text()});
        const QStringList keys{"chkAllTit", "chkAllArt", "chkAllCop", "chkAllAlb", "chkAllDes", "chkAllGen", "chkAllYea"};
        const QList<QCheckBox*> boxes = fieldBoxes();
        for (int i = 0; i < boxes.size(); ++i)
            values.append({keys[i], checkText(boxes[i]->isChecked())});
        Save_Settings(UserDef, values);
    }
    // 6.
    closeWith(false, false);
}

void frmTagInfo::cmdSaveAll_Click()
{
    const DialogService::Button answer = platform_.dialogs->ask(DialogService::Message{
        windowTitle(),
        Get_Message(925, QStringLiteral("Apply changes to all selected files?")) + QStringLiteral("\r\n\r\n")
            + Get_Message(926, QStringLiteral("(one-time 'Undo' operation provided)")),
        {DialogService::Button::Yes, DialogService::Button::No, DialogService::Button::Cancel},
        DialogService::Button::Yes, DialogService::Icon::Question});
    if (answer != DialogService::Button::Yes)
        return;
    programState().Edit.ApplyToAll = true;
    if (hooks_.showHalt)
        hooks_.showHalt();
    cmdSave_Click();
}

void frmTagInfo::CmdCancel_Click() { closeWith(true, false); }
void frmTagInfo::cmdAbort_Click() { closeWith(true, true); }

void frmTagInfo::reject()
{
    // Esc is Cancel.
    if (!closed_)
        closeWith(true, false);
}

void frmTagInfo::closeEvent(QCloseEvent* event)
{
    // Alt+F4 is Quit, in every mode.
    if (!closed_)
        closeWith(true, true);
    event->accept();
}

void frmTagInfo::closeWith(bool cancelled, bool quit)
{
    EditState& ed = programState().Edit;
    closed_ = true;
    if (cancelled)
        ed.DialogCancelled = true;
    if (quit)
        ed.BatchQuit = true;
    QDialog::done(cancelled ? QDialog::Rejected : QDialog::Accepted);
}

void frmTagInfo::cmdReload_Click()
{
    ProgramState& st = programState();
    readOk_ = Read_Tag(st.CurrentFilePath, platform_);
    Carica_Textbox();
    loadedTitle_ = txtTit->text();
    for (QCheckBox* b : fieldBoxes())
        b->setEnabled(b != chkAllCop);
}

void frmTagInfo::cmdRemove_Click()
{
    for (QLineEdit* e : {txtTit, txtAut, txtAlb, txtCop, txtDes, txtYear})
        e->clear();
    cboGenre->setCurrentIndex(0);
}
