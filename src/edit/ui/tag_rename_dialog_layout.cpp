// The tag dialog's controls: where each stands (growing with a font taller than the
// design's), their first captions, and which handler each is wired to.
#include "edit/ui/tag_rename_dialog.h"
#include "common/message_catalogue.h"
#include "common/program_state.h"
#include "common/ui/dialog_title.h"
#include "common/ui/interface_texts.h"
#include "browse/path_split.h"
#include "edit/file_rename.h"
#include "edit/name_composition.h"
#include "edit/number_text.h"
#include "edit/picture_edits.h"
#include "edit/portable_name.h"
#include "edit/tags_from_name.h"
#include "edit/text_case.h"
#include "edit/ui/name_rules_box.h"
#include "edit/ui/pictures_window.h"
#include "edit/ui/placed_widget.h"
#include "edit/ui/tag_fields_box.h"
#include "platform/native_path.h"
#include "platform/platform.h"
#include "tags/read_tag.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

// Sets only left edges and widths; each button's top and height are read back from where build()
// put it, so build() must have run. The captions are measured as they stand, so a change of
// language or font calls for another pass. Hidden buttons get their share too: the row is divided
// by four whether or not Quit and Save All are offered.
void frmTagInfo::placeButtons()
{
    // The four buttons share the row beside the new name; each gets the room its text
    // needs in the current language and the rest of the row is shared out evenly.
    // A button is never narrower than its English text makes it, so that a shorter word
    // in another language does not shrink it.
    const std::array<QPushButton*, 4> row{cmdAbort, CmdCancel, cmdSave, cmdSaveAll};
    // Matched to row by index, so both arrays must keep the same order.
    const std::array<const char*, 4> english{"Quit", "Cancel", "Save", "Apply All"};
    constexpr int left = 326, right = 652, gap = 6, padding = 12;
    const QFontMetrics fm(font());
    std::array<int, 4> widths{};
    int used = gap * int(row.size() - 1);
    for (size_t i = 0; i < row.size(); ++i) {
        QString shown = row[i]->text();
        // The ampersand marks the shortcut letter and isn't drawn as a character, so it must not
        // count towards the width.
        shown.remove(u'&');
        widths[i] = std::max(fm.horizontalAdvance(shown), fm.horizontalAdvance(QLatin1String(english[i]))) + padding;
        used += widths[i];
    }
    // Texts 30, 40, 30 and 55 wide become 42, 52, 42 and 67 with padding; with three gaps that
    // uses 221 of 326, and the 105 left give a share of 26. If the texts need more than 326, the
    // share turns negative and the buttons shrink, so that the row still ends at 652.
    const int share = (right - left - used) / int(row.size());
    int x = left;
    for (size_t i = 0; i < row.size(); ++i) {
        // The last button runs to the right edge and so absorbs what the integer division dropped:
        // in the example it starts at 558 and is 94 wide, where 67 + 26 would leave one pixel
        // over.
        const int w = i + 1 == row.size() ? right - x : widths[i] + share;
        row[i]->setGeometry(x, row[i]->y(), w, row[i]->height());
        x += w + gap;
    }
}

// Creates the widgets first and connects them last, so that no handler runs on a half-built
// dialog. labelHeight_ and extraHeight_ must have their final values before the call, because the
// positions are computed here once and nothing below moves by itself when they change.
void frmTagInfo::build()
{
    LabFile = placed(new QLabel(QStringLiteral("File")), "LabFile", this, {8, 10, 64, 20});
    txtName = placed(new QLineEdit, "txtName", this, {74, 8, 576, 22});
    LabPath = placed(new QLabel(QStringLiteral("Path")), "LabPath", this, {8, 36, 64, 20});
    txtPath = placed(new QLineEdit, "txtPath", this, {74, 34, 576, 22});
    for (QLineEdit* e : {txtName, txtPath}) {
        e->setReadOnly(true);
        e->setMaxLength(32767);
    }

    // The two frames share a top edge but not a height: the tag frame is taller by fieldsExtra().
    // The space this leaves under the name rules on the left holds the pictures row.
    names = new NameRulesBox(this);
    names->setGeometry(8, 62, 310, 330 + extraHeight_);
    fields = new TagFieldsBox(labelHeight_, this);
    fields->setGeometry(326, 62, 326, 330 + extraHeight_ + fieldsExtra());
    const int y0 = belowFrames();
    LabName = placed(new QLabel(QStringLiteral("New name")), "LabName", this, {8, y0, 100, 20});
    txtFile = placed(new QPlainTextEdit, "txtFile", this, {8, y0 + 20, 310, 40});
    txtFile->setReadOnly(true);
    // Events of these fields, and of txtFile below, pass through frmTagInfo::eventFilter before
    // the widget itself sees them. A field left out of the list is not covered by that filter.
    for (QLineEdit* e : {fields->txtTit, fields->txtAut, fields->txtAlb, fields->txtDes, fields->txtCop, fields->txtYear})
        e->installEventFilter(this);
    txtFile->installEventFilter(this);

    cmdReload = placed(new QPushButton(QStringLiteral("Reload")), "cmdReload", this, {326, y0, 140, 26});
    cmdRemove = placed(new QPushButton(QStringLiteral("Remove Tag")), "cmdRemove", this, {476, y0, 140, 26});
    cmdRemove->setToolTip(Get_Message(23073, QStringLiteral(
        "Empties Title, Artist, Album, Year, Comment and Genre (the track stays). Lyrics, other comments, user "
        "texts and pictures stay: More... lists them and removes the whole tag.")));
    chkAllRemove = placed(new QCheckBox, "chkAllRemove", this, {622, y0 + 4, 20, 20});
    // These left edges and widths are only a starting layout, with gaps of 6 that end at 652;
    // placeButtons() replaces them but keeps the top and height given here.
    cmdAbort = placed(new QPushButton(QStringLiteral("Quit")), "cmdAbort", this, {326, y0 + 38, 72, 26});
    CmdCancel = placed(new QPushButton(QStringLiteral("Cancel")), "CmdCancel", this, {404, y0 + 38, 72, 26});
    cmdSave = placed(new QPushButton(QStringLiteral("Save")), "cmdSave", this, {482, y0 + 38, 80, 26});
    cmdSaveAll = placed(new QPushButton(QStringLiteral("Save All")), "cmdSaveAll", this, {568, y0 + 38, 84, 26});

    // The case of composed names and of the tag's texts, for this file and every later
    // one of a Save All.
    LabCaseName = placed(new QLabel(QStringLiteral("Name case")), "LabCaseName", this, {8, y0 + 72, 94, 20});
    cboCaseName = placed(new QComboBox, "cboCaseName", this, {104, y0 + 70, 214, 24});
    LabCaseTag = placed(new QLabel(QStringLiteral("Tag case")), "LabCaseTag", this, {326, y0 + 72, 94, 20});
    cboCaseTag = placed(new QComboBox, "cboCaseTag", this, {420, y0 + 70, 232, 24});
    // Both boxes get the same entries in the same order. Their handlers receive just the index, so
    // moving or inserting an entry changes what a choice means.
    for (QComboBox* box : {cboCaseName, cboCaseTag}) {
        box->addItems({Get_Message(20831, QStringLiteral("as it is")), Get_Message(20832, QStringLiteral("Title Case")),
                       Get_Message(20833, QStringLiteral("Sentence case")), Get_Message(20834, QStringLiteral("lower case")),
                       Get_Message(20835, QStringLiteral("UPPER CASE"))});
    }
    // A case for tags changes these fields and no others (comments, album artists and
    // composers are often written so on purpose).
    cboCaseTag->setToolTip(Get_Message(20960, QStringLiteral("Changes the case of the title, artist and album")));
    // The pictures: the front cover as it will be, and the window that changes them.
    const int yp = 62 + 330 + extraHeight_ + 4;
    // The row starts 4 below the name rules frame. With a label height of 14 and no extra height
    // yp is 396, so the 64 high cover ends at 460 and clears the "New name" label at 470.
    imgCover = placed(new QLabel, "imgCover", this, {8, yp, 64, 64});
    imgCover->setAlignment(Qt::AlignCenter);
    imgCover->setFrameStyle(QFrame::Box | QFrame::Plain);
    cmdPictures = placed(new QPushButton(QStringLiteral("Pictures...")), "cmdPictures", this, {80, yp + 4, 110, 26});
    chkAllPic = placed(new QCheckBox, "chkAllPic", this, {194, yp + 8, 20, 20});
    // Every other frame of the tag.
    cmdMoreFrames = placed(new QPushButton(Get_Message(23040, QStringLiteral("&More..."))), "cmdMoreFrames", this,
                           {218, yp + 4, 100, 26});
    LabPictures = placed(new QLabel, "LabPictures", this, {80, yp + 36, 238, 20});
    cmdAbort->hide();
    cmdSaveAll->hide();
    cmdSave->setDefault(true);
    cmdSave->setAutoDefault(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
    // would then take the Enter key. Switched off here, Enter stays with Save wherever the focus
    // is among them.
    for (QPushButton* b : {cmdReload, cmdRemove, cmdAbort, CmdCancel, cmdSaveAll, cmdPictures, cmdMoreFrames})
        b->setAutoDefault(false);

    connect(cmdSave, &QPushButton::clicked, this, &frmTagInfo::cmdSave_Click);
    connect(cmdSaveAll, &QPushButton::clicked, this, &frmTagInfo::cmdSaveAll_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmTagInfo::CmdCancel_Click);
    connect(cmdAbort, &QPushButton::clicked, this, &frmTagInfo::cmdAbort_Click);
    connect(cmdReload, &QPushButton::clicked, this, &frmTagInfo::cmdReload_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmTagInfo::cmdRemove_Click);
    // clicked fires for the user's action and not for setChecked(), so code can set these buttons
    // without starting the handlers.
    connect(names->OptParName, &QRadioButton::clicked, this, &frmTagInfo::OptParName_Click);
    connect(names->OptStdName, &QRadioButton::clicked, this, &frmTagInfo::OptStdName_Click);
    connect(names->chkCreate, &QCheckBox::clicked, this, &frmTagInfo::chkCreate_Click);
    connect(names->chkAdv, &QCheckBox::clicked, this, &frmTagInfo::chkAdv_Click);
    // textChanged, unlike clicked, also fires when code sets the text, so both handlers must cope
    // with being called while the dialog fills itself.
    connect(names->txtAdv, &QLineEdit::textChanged, this, &frmTagInfo::txtAdv_Change);
    connect(names->txtSep, &QLineEdit::textChanged, this, &frmTagInfo::txtSep_Change);
    connect(names, &NameRulesBox::rowChosen, this, &frmTagInfo::rowChosen);
    connect(names, &NameRulesBox::rowsMoved, this, &frmTagInfo::recompose);
    connect(fields, &TagFieldsBox::fieldChanged, this, &frmTagInfo::fieldChanged);
    connect(fields, &TagFieldsBox::yearChanged, this, &frmTagInfo::txtYear_Change);
    // Every "for all files" box, with the two connected next, leads to the same handler, which
    // gets no hint of which box changed and has to look at them all.
    for (QCheckBox* b : fields->forAllBoxes())
        connect(b, &QCheckBox::clicked, this, &frmTagInfo::Abilita_SaveAll);
    connect(chkAllRemove, &QCheckBox::clicked, this, &frmTagInfo::Abilita_SaveAll);
    connect(chkAllPic, &QCheckBox::clicked, this, &frmTagInfo::Abilita_SaveAll);
    connect(cmdPictures, &QPushButton::clicked, this, &frmTagInfo::cmdPictures_Click);
    connect(cmdMoreFrames, &QPushButton::clicked, this, &frmTagInfo::cmdMoreFrames_Click);
    // activated reports a choice by the user, even of the entry already shown, and stays silent on
    // setCurrentIndex().
    connect(cboCaseTag, &QComboBox::activated, this, &frmTagInfo::cboCaseTag_Click);
    connect(cboCaseName, &QComboBox::activated, this, &frmTagInfo::cboCaseName_Click);
}

// With a label height of 14 this is 2 * 36 = 72; a font needing 18 makes it 80.
int frmTagInfo::fieldsExtra() const { return 2 * (labelHeight_ + 22); }

// Repeats the frames' top (62) and height (330) from build(), plus a gap of 6, so the numbers must
// change together. A label height of 14 and no extra height give 470.
int frmTagInfo::belowFrames() const { return 62 + 330 + extraHeight_ + fieldsExtra() + 6; }
