/*
 * Shows the frames of a file's tag in a dialog and collects the user's changes as a list of edits,
 * without writing to the file. Set and Remove append to edits_ and call showFrames, which applies
 * the edits to the stored frames and rebuilds shown_ and the table from the result. A row's number
 * is its index in shown_, so the two must be rebuilt together. Selecting a row fills the fields
 * below, and the id there decides which of them are open. Removing the whole tag drops the edits
 * and locks the form.
 */
#include "edit/ui/frames_window.h"

#include "common/message_catalogue.h"
#include "edit/frame_texts.h"
#include "edit/ui/placed_widget.h"
#include "platform/dialog_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The ids offered for a new frame; any other known text or link id can be typed.
const QStringList OfferedIds = {QStringLiteral("TXXX"), QStringLiteral("COMM"), QStringLiteral("USLT"),
                                QStringLiteral("WXXX"), QStringLiteral("POPM"), QStringLiteral("TBPM"),
                                QStringLiteral("TCOP"), QStringLiteral("TPUB"), QStringLiteral("TENC"),
                                QStringLiteral("WOAR"), QStringLiteral("WCOM")};

// Decides when the description box is open. setClicked takes a description from an open box only,
// so a kind left out here cannot be given one.
bool hasDescription(FrameKind k)
{
    return k == FrameKind::UserText || k == FrameKind::Comment || k == FrameKind::Lyrics || k == FrameKind::UserUrl
        || k == FrameKind::Rating;
}

} // namespace

frmFrames::frmFrames(DialogService& dialogs, const QString& file, const QList<ListedTagFrame>& stored,
                     const QList<FrameEdit>& edits, bool forAll, QWidget* parent, bool removeWholeTag)
    : QDialog(parent), dialogs_(dialogs), stored_(stored), edits_(edits), removeWholeTag_(removeWholeTag)
{
    setObjectName(QStringLiteral("frmFrames"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(Get_Message(23041, QStringLiteral("All frames")) + QStringLiteral(" - ") + QFileInfo(file).fileName());
    setFixedSize(640, 424);

    lstFrames = placed(new QTableWidget(0, 3), "lstFrames", this, {8, 8, 624, 220});
    lstFrames->setHorizontalHeaderLabels({Get_Message(23042, QStringLiteral("Frame")), Get_Message(23043, QStringLiteral("Id")),
                                          Get_Message(23044, QStringLiteral("Value"))});
    lstFrames->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstFrames->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells only show values; a change has to go through the fields below, which check it and
    // record it in edits_.
    lstFrames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstFrames->verticalHeader()->hide();
    lstFrames->horizontalHeader()->setStretchLastSection(true);
    lstFrames->setColumnWidth(0, 220);
    lstFrames->setColumnWidth(1, 60);

    LabFrameId = placed(new QLabel(Get_Message(23045, QStringLiteral("&Frame"))), "LabFrameId", this, {8, 238, 90, 24});
    cboFrameId = placed(new QComboBox, "cboFrameId", this, {100, 238, 96, 24});
    cboFrameId->setEditable(true);
    cboFrameId->addItems(OfferedIds);
    LabFrameDescription = placed(new QLabel(Get_Message(23046, QStringLiteral("&Description"))), "LabFrameDescription", this, {206, 238, 100, 24});
    txtFrameDescription = placed(new QLineEdit, "txtFrameDescription", this, {306, 238, 200, 24});
    LabFrameLanguage = placed(new QLabel(Get_Message(23047, QStringLiteral("&Language"))), "LabFrameLanguage", this, {514, 238, 72, 24});
    txtFrameLanguage = placed(new QLineEdit, "txtFrameLanguage", this, {588, 238, 44, 24});
    txtFrameLanguage->setMaxLength(3);
    LabFrameValue = placed(new QLabel(Get_Message(23048, QStringLiteral("&Value"))), "LabFrameValue", this, {8, 270, 90, 24});
    txtFrameValue = placed(new QPlainTextEdit, "txtFrameValue", this, {100, 270, 532, 70});
    txtFrameValue->setTabChangesFocus(true);
    LabFrameId->setBuddy(cboFrameId);
    LabFrameDescription->setBuddy(txtFrameDescription);
    LabFrameLanguage->setBuddy(txtFrameLanguage);
    LabFrameValue->setBuddy(txtFrameValue);

    cmdSetFrame = placed(new QPushButton(Get_Message(23049, QStringLiteral("&Set"))), "cmdSetFrame", this, {100, 348, 110, 28});
    cmdNewFrame = placed(new QPushButton(Get_Message(23050, QStringLiteral("&New"))), "cmdNewFrame", this, {218, 348, 110, 28});
    cmdRemoveFrame = placed(new QPushButton(Get_Message(20880, QStringLiteral("&Remove"))), "cmdRemoveFrame", this, {336, 348, 110, 28});
    cmdRemoveWholeTag = placed(new QPushButton(Get_Message(23070, QStringLiteral("Remove &whole tag..."))),
                               "cmdRemoveWholeTag", this, {454, 348, 178, 28});
    // This looks at the stored frames, not at the rows shown: a tag that holds nothing but
    // pictures has an empty list here and can still be removed whole.
    cmdRemoveWholeTag->setEnabled(!stored.isEmpty());
    chkAllFrames = placed(new QCheckBox(Get_Message(23052, QStringLiteral("For &all files of the run"))), "chkAllFrames", this, {8, 388, 300, 24});
    chkAllFrames->setChecked(forAll);
    cmdOk = placed(new QPushButton(Get_Message(20882, QStringLiteral("OK"))), "cmdOk", this, {432, 388, 96, 28});
    cmdCancel = placed(new QPushButton(Get_Message(104, QStringLiteral("&Cancel"))), "cmdCancel", this, {536, 388, 96, 28});
    cmdOk->setDefault(true);
    // Qt makes the push buttons of a dialog auto-default, so a focused one would take over the
    // Enter key from OK.
    for (QPushButton* b : {cmdSetFrame, cmdNewFrame, cmdRemoveFrame, cmdRemoveWholeTag, cmdCancel})
        b->setAutoDefault(false);

    connect(lstFrames, &QTableWidget::itemSelectionChanged, this, &frmFrames::showSelected);
    connect(cboFrameId, &QComboBox::currentTextChanged, this, &frmFrames::idChanged);
    connect(cmdSetFrame, &QPushButton::clicked, this, &frmFrames::setClicked);
    connect(cmdNewFrame, &QPushButton::clicked, this, &frmFrames::newClicked);
    connect(cmdRemoveFrame, &QPushButton::clicked, this, &frmFrames::removeClicked);
    connect(cmdRemoveWholeTag, &QPushButton::clicked, this, &frmFrames::removeWholeTagClicked);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The signals are connected by now, so selecting the first row also fills the fields. The
    // whole-tag state has to come after this, since it empties and locks what showFrames has just
    // set up.
    showFrames(0);
    if (removeWholeTag_)
        showWholeTagRemoved();
}

void frmFrames::removeWholeTagClicked()
{
    DialogService::Message question;
    question.title = QStringLiteral("Vardel");
    question.text = Get_Message(23071, QStringLiteral("Remove the whole tag of this file: the ID3v2 tag with its pictures "
                                                      "and every frame, and the ID3v1 tag? Nothing is written before Save."));
    question.buttons = {DialogService::Button::Yes, DialogService::Button::No};
    question.defaultButton = DialogService::Button::No;
    question.icon = DialogService::Icon::Question;
    // Any answer but Yes leaves the list and the edits as they were.
    if (dialogs_.ask(question) != DialogService::Button::Yes)
        return;
    removeWholeTag_ = true;
    showWholeTagRemoved();
}

void frmFrames::showWholeTagRemoved()
{
    // Nothing is left to edit: the list shows the tag as Save will leave it.
    edits_.clear();
    lstFrames->setRowCount(0);
    shown_.clear();
    // OK and Cancel stay enabled, so the removal can still be confirmed or dropped.
    for (QWidget* w : std::initializer_list<QWidget*>{cboFrameId, txtFrameDescription, txtFrameLanguage, txtFrameValue,
                                                      cmdSetFrame, cmdNewFrame, cmdRemoveFrame, cmdRemoveWholeTag,
                                                      chkAllFrames})
        w->setEnabled(false);
    // The removal is meant for this file alone, so forAll() must answer false even when the box
    // was ticked before.
    chkAllFrames->setChecked(false);
    // The suffix is added to the present title, which works because this runs once: the button
    // that leads here is disabled from now on.
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + wholeTagRemovedText());
}

bool frmFrames::forAll() const { return chkAllFrames->isChecked(); }

int frmFrames::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = lstFrames->selectedRanges();
    // The table allows a single selected row, so the top of the first range is that row.
    return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

// Rebuilds the list from the stored frames and the edits made so far, then selects row `select`. A
// number outside the list, such as -1 or 0 for an empty list, gives the blank form for a new frame
// instead.
void frmFrames::showFrames(int select)
{
    shown_.clear();
    for (const ListedTagFrame& f : framesAfter(stored_, edits_))
        if (f.key.id != "APIC")
            shown_.append(f);
    lstFrames->setRowCount(int(shown_.size()));
    for (int row = 0; row < shown_.size(); ++row) {
        const ListedTagFrame& f = shown_.at(row);
        QString value = frameValueText(f);
        // A text of several lines gets its first line appended: for the lines "one" and "two" the
        // cell ends in ": one". The tooltip below holds the whole text.
        if (f.editable() && f.value.contains(u'\n'))
            value += QStringLiteral(": ") + f.value.section(u'\n', 0, 0);
        const QStringList cells{frameNameText(f.key), QString::fromLatin1(f.key.id), value};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 2 && f.editable())
                item->setToolTip(f.value);
            // The table takes ownership of the item and deletes the one it replaces.
            lstFrames->setItem(row, c, item);
        }
    }
    if (select >= 0 && select < shown_.size())
        lstFrames->selectRow(select);
    else
        newClicked();
    // selectRow() signals nothing when the row is selected already, though another frame may now
    // stand there. With row 1 of three removed, the table drops its last row and row 1 stays
    // selected, so the fields would keep the removed frame's values without this call.
    showSelected();
}

void frmFrames::showSelected()
{
    const int row = selectedRow();
    // Without a selected row only Remove is closed; the fields keep their text, so the blank form
    // of newClicked survives the signal that clearing the selection sends. The upper bound matters
    // because showFrames renews shown_ before the table has the same number of rows.
    if (row < 0 || row >= shown_.size()) {
        cmdRemoveFrame->setEnabled(false);
        return;
    }
    const ListedTagFrame& f = shown_.at(row);
    cboFrameId->setCurrentText(QString::fromLatin1(f.key.id));
    txtFrameDescription->setText(f.key.description);
    // NUL characters in a stored language code are left out of the box.
    txtFrameLanguage->setText(QString::fromLatin1(f.key.language).remove(QChar(0)));
    txtFrameValue->setPlainText(f.value);
    cmdRemoveFrame->setEnabled(true);
    // Called outright because the combo box signals only a changed text, and two frames in a row
    // may share an id. It must run before the next two lines: it judges by the id's kind, while
    // they have the last word for this very frame.
    idChanged();
    cmdSetFrame->setEnabled(f.editable());
    txtFrameValue->setEnabled(f.editable());
}

// Opens the fields that the kind of the typed id can use. A closed field keeps its text, which is
// why setClicked asks whether a field is enabled before reading it.
void frmFrames::idChanged()
{
    const FrameKind kind = frameKindOf(cboFrameId->currentText().trimmed().toLatin1());
    const bool language = kind == FrameKind::Comment || kind == FrameKind::Lyrics;
    txtFrameDescription->setEnabled(hasDescription(kind));
    txtFrameLanguage->setEnabled(language);
    cmdSetFrame->setEnabled(kind != FrameKind::Binary);
    txtFrameValue->setEnabled(kind != FrameKind::Binary);
}

void frmFrames::setClicked()
{
    const QString id = cboFrameId->currentText().trimmed().toUpper();
    const FrameKind kind = frameKindOf(id.toLatin1());
    QString keyText = id;
    const QString description = txtFrameDescription->isEnabled() ? txtFrameDescription->text() : QString();
    const QString language = txtFrameLanguage->isEnabled() ? txtFrameLanguage->text().trimmed() : QString();
    // The key is written as id, description and language with colons between. A language without a
    // description still needs the empty middle part: COMM with "eng" gives "COMM::eng", while TXXX
    // with "Mood" gives "TXXX:Mood" and an id alone stays as it is.
    if (!description.isEmpty() || !language.isEmpty())
        keyText += u':' + description;
    if (!language.isEmpty())
        keyText += u':' + language;
    QString problem;
    const std::optional<FrameKey> key = parseFrameKey(keyText, false, &problem);
    if (!key) {
        dialogs_.inform(QStringLiteral("Vardel"),
                        Get_Message(23057, QStringLiteral("The frame \"%1\" cannot be set here: choose an id "
                                                          "from the list or type one of a text or a link.")).arg(keyText));
        cboFrameId->setFocus();
        return;
    }
    QString value = txtFrameValue->toPlainText();
    // Only a rating loses the blanks around it; in other kinds they are part of the text.
    if (kind == FrameKind::Rating)
        value = value.trimmed();
    // An empty value skips the check because it asks for removal, not for storing.
    if (!value.isEmpty() && !frameValueFits(kind, value, &problem)) {
        const QString text = kind == FrameKind::Rating
            ? Get_Message(23056, QStringLiteral("A rating is 0 to 5 stars."))
            : kind == FrameKind::Url || kind == FrameKind::UserUrl
            ? Get_Message(23058, QStringLiteral("A link holds Latin-1 characters only."))
            : Get_Message(23059, QStringLiteral("This text cannot be stored in the frame."));
        dialogs_.inform(QStringLiteral("Vardel"), text);
        txtFrameValue->setFocus();
        return;
    }
    // An empty value removes the frame.
    edits_.append(FrameEdit{*key, value.isEmpty() ? std::nullopt : std::optional<QString>(value)});
    int select = -1;
    // The frame's row after the rebuild is not known beforehand, so the list is shown with nothing
    // selected and then searched by key; the last match is taken. Since no row is selected at that
    // point, selectRow() does signal and fills the fields. After a removal nothing matches and the
    // blank form stays.
    showFrames(-1);
    for (int row = 0; row < shown_.size(); ++row)
        if (frameMatches(shown_.at(row), *key))
            select = row;
    if (select >= 0)
        lstFrames->selectRow(select);
}

void frmFrames::newClicked()
{
    // The selection goes first, so that no row is left selected while the fields are set for a new
    // frame.
    lstFrames->clearSelection();
    cboFrameId->setCurrentText(OfferedIds.first());
    txtFrameDescription->clear();
    txtFrameLanguage->clear();
    txtFrameValue->clear();
    cmdRemoveFrame->setEnabled(false);
    // Needed when the first offered id was in the box already and no signal came: a frame that
    // cannot be edited may have closed Set and the value.
    idChanged();
}

void frmFrames::removeClicked()
{
    const int row = selectedRow();
    if (row < 0 || row >= shown_.size())
        return;
    // The key is copied, since showFrames clears shown_ before the new list is built.
    FrameKey key = shown_.at(row).key;
    // A frame kept as bytes is named by its id alone.
    if (!shown_.at(row).editable())
        key = FrameKey{key.id, {}, {}};
    edits_.append(FrameEdit{key, std::nullopt});
    // shown_ still counts the removed frame, so the last row left is its size minus 2. Removing
    // row 2 of three selects row 1; removing the sole row gives -1 and with it the blank form.
    showFrames(std::min(row, int(shown_.size()) - 2));
}
