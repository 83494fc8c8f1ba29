/*
 * Runs the dialog in which one file's tag fields and name are edited, and hands the outcome back
 * as a TagDialogResult. load() reads the file, fills the boxes and applies what earlier files of
 * the run asked for. After that data flows one way at a time, chosen by the shared flag
 * programState().Edit.ComposeNames: either the fields make up the new name, or the name fills the
 * fields. The change handlers end in recompose() or its pattern counterpart txtAdv_Change(), which
 * do nothing until load() has set initialised_. Save and Save All gather the answer with collect()
 * and store the rules before closeWith() ends the dialog.
 */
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
#include "edit/ui/frames_window.h"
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

namespace {

// Changes made by the program itself keep the year check quiet.
class EventsOff {
public:
    EventsOff() : was_(programState().EventsEnabled) { programState().EventsEnabled = false; }
    // Puts back the value found at the start and not simply true, so one EventsOff inside another
    // leaves events off until the outer one ends.
    ~EventsOff() { programState().EventsEnabled = was_; }
    // A copy would restore the flag a second time, at the end of its own life.
    EventsOff(const EventsOff&) = delete;
    EventsOff& operator=(const EventsOff&) = delete;

private:
    bool was_;
};

} // namespace

frmTagInfo::frmTagInfo(Platform& platform, Setup setup, QWidget* parent)
    : QDialog(parent), platform_(platform), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("frmTagInfo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral(" Vardel"));
    setModal(true);
    // Set before the measuring below, which asks font() for its height.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The field captions stand in rows of their own above the boxes; where the font is
    // taller than the design's, the rows, the frames and the window grow with it.
    labelHeight_ = std::max(14, QFontMetrics(font()).height());
    extraHeight_ = 8 * (labelHeight_ - 14);
    build();
    setFixedSize(660, belowFrames() + 100);
    Apply_Texts(*this);
    Apply_Tooltips(*this, programState().SwTips);
    placeButtons();
    keepTitleWhole(*this);
}

namespace {
// The cases in the order of the case lists.
constexpr std::array<TextCase, 5> ListedCases = {TextCase::AsIs, TextCase::Title, TextCase::Sentence, TextCase::Lower,
                                                 TextCase::Upper};
// The inverse of ListedCases.at(). A case missing from the list would give 5, one past the last
// index, which cboCaseTag_Click() clamps to 4.
int listIndexOf(TextCase c) { return int(std::find(ListedCases.begin(), ListedCases.end(), c) - ListedCases.begin()); }
} // namespace

void frmTagInfo::cboCaseTag_Click(int index)
{
    // A list without a selection reports -1, which the clamp turns into 0, the entry that leaves
    // texts as they are.
    fieldsCase_ = ListedCases.at(size_t(std::clamp(index, 0, int(ListedCases.size()) - 1)));
    // Works on the texts now in the boxes, not on the file's values, so cases chosen one after
    // another apply on top of each other. The results count as edits, like typed text.
    FieldValues v = fields->shownValues();
    for (TagField f : AllTagFields)
        if (takesCase(f))
            v[f] = inCase(v[f], fieldsCase_);
    fields->putValues(v);
    Abilita_SaveAll();
}

void frmTagInfo::cboCaseName_Click(int index)
{
    nameCase_ = ListedCases.at(size_t(std::clamp(index, 0, int(ListedCases.size()) - 1)));
    // The case matters for the name only while names are composed; otherwise the file keeps its
    // own name and there is nothing to build again.
    if (programState().Edit.ComposeNames)
        names->chkAdv->isChecked() ? txtAdv_Change() : recompose();
    Abilita_SaveAll();
}

// Returns false when RestartMode is set after the tag was read. The dialog is then only partly
// filled and initialised_ stays false, so the result is of no use to a caller.
bool frmTagInfo::load()
{
    ProgramState& st = programState();
    // Setting boxes below can run the change handlers. While this is false they build no name and
    // fill no fields from half-loaded data.
    initialised_ = false;
    const QString fileName = Split_Name(setup_.path);
    txtName->setText(shownPath(fileName));
    txtPath->setText(shownPath(Split_Folder(setup_.path).value_or(QString())));
    const NameRuleSettings stored = loadNameRuleSettings();
    portable_ = loadPortableNames();
    nameCase_ = setup_.nameCase;
    cboCaseName->setCurrentIndex(listIndexOf(nameCase_));
    cboCaseTag->setCurrentIndex(listIndexOf(setup_.fieldsCase));
    const auto boxes = fields->forAllBoxes();
    // Ticks and boxes are paired by position, as in saveSettings().
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(stored.forAllTicks[i]);
    names->setRows(stored.rows);

    // A tag that cannot be read is shown empty; a value typed then still goes into it.
    result_.file = setup_.file;
    result_.readOk = Read_Tag(setup_.path, platform_);
    result_.read = result_.readOk ? fieldValuesOf(st.Tag) : FieldValues{};
    if (st.RestartMode)
        return false;
    // Pictures earlier files of the run asked for every file are this file's edits too.
    storedPictures_ = result_.readOk ? readPictures(setup_.path) : QList<Picture>{};
    pictureEdits_ = setup_.forAll.pictures;
    chkAllPic->setChecked(!pictureEdits_.isEmpty());
    cmdPictures->setEnabled(result_.readOk);
    showPictures();
    // So are the frames they asked for.
    storedFrames_ = result_.readOk ? readListedFrames(setup_.path).value_or(QList<ListedTagFrame>{})
                                   : QList<ListedTagFrame>{};
    frameEdits_ = setup_.forAll.frames;
    framesForAll_ = !frameEdits_.isEmpty();
    cmdMoreFrames->setEnabled(result_.readOk);

    names->setRowsReady(true);
    rowChosen(names->firstSelectedRow());
    {
        EventsOff quiet;
        // The file's values go in first, because showValues() sets the memory that edits are
        // measured against. Put in before it, the values for all files would be overwritten; put
        // in after it, they differ from it and get saved.
        showRead();
        // What earlier files of the run asked for every file: changes of this one.
        fields->putValues(withForAll(fields->shownValues(), setup_.forAll));
    }
    // Comes after the values for all files, so that these take the case as well.
    if (setup_.fieldsCase != TextCase::AsIs)
        cboCaseTag_Click(listIndexOf(setup_.fieldsCase));
    baseName_ = ruleBaseName(fileName);
    showNewName(baseName_);

    names->txtAdv->setText(stored.pattern);
    separator_ = stored.separator;
    // The separator is worked out from the file name only for the first file of a run and only
    // when none is stored; later files keep to the stored one.
    if (separator_.isEmpty() && setup_.firstOfRun)
        separator_ = Ricava_Delimitatore(fileName);
    // A QLineEdit signals a change only when its text differs, so an equal text needs the direct
    // call. With both empty, that call is what turns separator_ into one blank.
    if (names->txtSep->text() == separator_)
        txtSep_Change();
    else
        names->txtSep->setText(separator_);

    // Set before the mode is chosen, since OptParName_Click() shows a composed name only once this
    // is true.
    initialised_ = true;
    if (st.Edit.ComposeNames) {
        // The handler is called directly because setChecked() on a button that already has its
        // mark signals nothing.
        names->OptParName->setChecked(true);
        OptParName_Click();
    } else {
        names->OptStdName->setChecked(true);
        OptStdName_Click();
    }
    if (!multiFile()) {
        fields->enableForAllBoxes(false);
        chkAllRemove->setEnabled(false);
        chkAllPic->setEnabled(false);
    } else {
        cmdSaveAll->show();
        cmdAbort->show();
        fields->enableForAllBoxes(true);
        chkAllRemove->setEnabled(true);
        chkAllPic->setEnabled(true);
        // When names are composed, OptParName_Click() has already switched Save All on and held
        // it, so this call changes nothing; without a hold the ticks and cases decide.
        Abilita_SaveAll();
    }
    return true;
}

void frmTagInfo::showRead()
{
    fields->showValues(result_.read, programState().Tag.copyright);
}

// A name equal to baseName_ is the file's own and gets neither the case nor the portable form. For
// others the case comes first. The portable form goes only into the box: composedName_, which
// collect() returns, stays without it, and the rule travels separately in later.portable.
void frmTagInfo::showNewName(const QString& name)
{
    composedName_ = name == baseName_ ? name : inCase(name, nameCase_);
    const QString final = portable_.on && composedName_ != baseName_ ? portableBaseName(composedName_, portable_.replacement)
                                                                    : composedName_;
    // An empty result shows the file's own name, while composedName_ stays empty.
    txtFile->setPlainText(shownPath(final.isEmpty() ? baseName_ : final));
}

void frmTagInfo::Abilita_SaveAll()
{
    // Held means that the chosen mode already does something to the later files, so ticks must not
    // switch the button off.
    if (saveAllHeld_)
        return;
    // A case is given to every file of the run, as a ticked field is.
    bool any = chkAllRemove->isChecked() || (chkAllPic->isChecked() && !pictureEdits_.isEmpty())
        || (framesForAll_ && !frameEdits_.isEmpty())
        || fieldsCase_ != TextCase::AsIs || (nameCase_ != TextCase::AsIs && programState().Edit.ComposeNames);
    for (QCheckBox* b : fields->forAllBoxes())
        any = any || b->isChecked();
    cmdSaveAll->setEnabled(any);
}

// The hold lasts until the next call. While it is on, Abilita_SaveAll() leaves the button as it
// was set here.
void frmTagInfo::setSaveAllEnabled(bool enabled, bool hold)
{
    cmdSaveAll->setEnabled(enabled);
    saveAllHeld_ = hold;
}

void frmTagInfo::rowChosen(int parameter)
{
    names->selectRow(parameter);
    recompose();
}

// Both directions start from baseName_ and not from the name on show, so repeated calls don't
// build on their own results.
void frmTagInfo::recompose()
{
    if (!initialised_)
        return;
    if (programState().Edit.ComposeNames) {
        NameRows rows = names->rows();
        // The rows carry only the rules; the values are read from the boxes each time, so the name
        // follows the latest typing.
        rows.value = parameterValuesOf(fields->shownValues());
        showNewName(Imposta_Nome(rows, baseName_, separator_));
    } else {
        // The pattern is not looked at when filling goes by rows, so an empty one will do.
        fillFromName({}, true);
    }
}

void frmTagInfo::fillFromName(const QString& pattern, bool byRows)
{
    if (!initialised_)
        return;
    const FieldValues now = fields->shownValues();
    const FieldValues filled = byRows ? Imposta_Tag(now, names->rows(), baseName_, separator_)
                                      : Imposta_TagAdv(now, baseName_, separator_, pattern);
    // The changed boxes signal, but fieldChanged() returns while names are not composed, so
    // filling the fields doesn't start another round.
    fields->putValues(filled);
}

void frmTagInfo::OptParName_Click()
{
    if (names->OptParName->isChecked()) {
        // Comes before the rows are enabled, because chkCreate_Click() switches them off when its
        // box is empty.
        names->chkCreate->setChecked(false);
        names->chkCreate->setEnabled(false);
        names->enableRows(true);
        names->chkAdv->setEnabled(true);
        names->txtSep->setEnabled(true);
        names->txtAdv->setEnabled(names->chkAdv->isChecked());
        programState().Edit.ComposeNames = true;
        if (initialised_) {
            NameRows rows = names->rows();
            rows.value = parameterValuesOf(fields->shownValues());
            showNewName(names->chkAdv->isChecked() ? Imposta_NomeAdv(rows, names->txtAdv->text(), baseName_, extraNameValuesOf(fields->shownValues()))
                                                   : Imposta_Nome(rows, baseName_, separator_));
        }
    }
    // Stands outside the test, so the flag also drops when the handler runs after the button lost
    // its mark.
    programState().Edit.ComposeNames = names->OptParName->isChecked();
    if (multiFile())
        setSaveAllEnabled(true, true);
}

// Back to the file's own name: the parameter rows, the pattern and the separator are off.
void frmTagInfo::disableNameParameters()
{
    names->enableRows(false);
    showNewName(baseName_);
    names->chkAdv->setEnabled(false);
    names->txtAdv->setEnabled(false);
    names->txtSep->setEnabled(false);
}

void frmTagInfo::OptStdName_Click()
{
    if (names->OptStdName->isChecked()) {
        disableNameParameters();
        // Filling tags from names is a job for the later files too, so Save All is held on.
        // Without it the hold is released.
        if (multiFile() && names->chkCreate->isChecked())
            setSaveAllEnabled(true, true);
        else
            setSaveAllEnabled(false, false);
    }
    programState().Edit.ComposeNames = names->OptParName->isChecked();
    // Filling tags is offered only beside the file's own name, as composing needs the opposite
    // direction.
    names->chkCreate->setEnabled(true);
}

void frmTagInfo::chkCreate_Click()
{
    if (names->chkCreate->isChecked()) {
        if (!multiFile())
            for (QCheckBox* b : fields->forAllBoxes())
                b->setChecked(false);
        // OptStdName_Click() clears ComposeNames but also switches off the rows, the pattern and
        // the separator. They are enabled again after it, since filling the fields reads them; in
        // the other order they would end up disabled.
        names->OptStdName->setChecked(true);
        OptStdName_Click();
        names->enableRows(true);
        names->chkAdv->setEnabled(true);
        names->txtSep->setEnabled(true);
        names->txtAdv->setEnabled(names->chkAdv->isChecked());
        // Ends in recompose(), which now finds ComposeNames false and fills the fields from the
        // name.
        rowChosen(names->selectedRow());
        if (multiFile())
            setSaveAllEnabled(true, true);
    } else {
        if (multiFile())
            fields->enableForAllBoxes(true);
        cmdReload->setEnabled(true);
        disableNameParameters();
        if (multiFile())
            setSaveAllEnabled(false, false);
    }
}

void frmTagInfo::chkAdv_Click()
{
    names->txtAdv->setEnabled(names->chkAdv->isChecked());
    // Only one of pattern and separator can be edited at a time. separator_ keeps its value
    // meanwhile and is still handed to Imposta_TagAdv().
    names->txtSep->setEnabled(!names->chkAdv->isChecked());
    if (names->chkAdv->isChecked())
        txtAdv_Change();
    else
        recompose();
}

void frmTagInfo::txtAdv_Change()
{
    if (!initialised_)
        return;
    if (programState().Edit.ComposeNames) {
        NameRows rows = names->rows();
        rows.value = parameterValuesOf(fields->shownValues());
        showNewName(Imposta_NomeAdv(rows, names->txtAdv->text(), baseName_, extraNameValuesOf(fields->shownValues())));
    } else {
        fillFromName(names->txtAdv->text(), false);
    }
}

void frmTagInfo::txtSep_Change()
{
    const QString typed = names->txtSep->text();
    // An empty box stands for one blank, so the rules get a separator to work with.
    separator_ = typed.isEmpty() ? QStringLiteral(" ") : typed;
    if (std::any_of(separator_.begin(), separator_.end(), isForbiddenSeparatorCharacter)) {
        platform_.dialogs->inform(QStringLiteral("Vardel"),
                                  Get_Message(1004, QStringLiteral("Don't use the characters"))
                                      + QStringLiteral("  \\/:*?\">"));
        // Emptying the box brings on this handler again with an empty text, which sets separator_
        // to one blank. The outer call therefore stops without composing with the refused text.
        names->txtSep->clear();
        return;
    }
    // With the pattern ticked the new separator is only noted; name and fields stay as they are.
    if (names->chkAdv->isChecked())
        return;
    recompose();
}

void frmTagInfo::fieldChanged()
{
    // The name follows the rule the later files of a Save All get: the pattern while it
    // is ticked, else the rows.
    if (!programState().Edit.ComposeNames || !initialised_)
        return;
    names->chkAdv->isChecked() ? txtAdv_Change() : recompose();
}

void frmTagInfo::txtYear_Change(const QString& text)
{
    const QString stripped = QString(text).remove(u' ');
    if (stripped != text) {
        // Setting the text runs this handler again, and that second run does the checking. For "19
        // 98" the first run only writes "1998" and returns.
        fields->txtYear->setText(stripped);
        return;
    }
    // An empty year passes. A text that is no number brings a message and is selected for
    // retyping, but it stays in the box and the name still follows it.
    if (!stripped.isEmpty() && !isNumberText(stripped) && programState().EventsEnabled) {
        platform_.dialogs->inform(QStringLiteral("Vardel"), Get_Message(1001, QStringLiteral("Type a numeric value")));
        fields->txtYear->selectAll();
        fields->txtYear->setFocus();
    }
    fieldChanged();
}

bool frmTagInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A click into a text box takes Enter away from Save for the rest of the dialog.
        if (watched == fields->txtTit || watched == fields->txtAut || watched == fields->txtCop
            || watched == fields->txtDes) {
            // Both are needed: a QDialog can still pick an auto-default button for Enter after
            // setDefault(false).
            cmdSave->setDefault(false);
            cmdSave->setAutoDefault(false);
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            box->selectAll();
        // The name box is a QPlainTextEdit, so the cast above doesn't catch it.
        if (watched == txtFile)
            txtFile->selectAll();
    }
    // Nothing is swallowed here; the box still gets its click or focus event.
    return QDialog::eventFilter(watched, event);
}

// Works on a copy, so result_ stays untouched until the caller decides to keep the answer.
TagDialogResult frmTagInfo::collect(TagDialogResult::Choice choice) const
{
    TagDialogResult r = result_;
    r.choice = choice;
    r.edited = fields->values(r.read);
    // The box shows the name for the eye; the name itself keeps the file system's bytes.
    r.newBaseName = names->OptParName->isChecked() ? composedName_ : baseName_;
    r.pictures = pictureEdits_;
    r.frames = frameChangesOf(storedFrames_, frameEdits_);
    r.removeWholeTag = removeWholeTag_;
    RunSettings& later = r.later;
    ForAllValues mine = fields->forAllValues(r.edited);
    mine.removeTag = chkAllRemove->isChecked();
    later.forAll = setup_.forAll.followedBy(mine);
    // load() starts pictureEdits_ from the edits handed over by earlier files, so this is the
    // whole current list and replaces theirs. The frames below work the same way.
    if (chkAllPic->isChecked())
        later.forAll.pictures = pictureEdits_;
    if (framesForAll_)
        later.forAll.frames = frameEdits_;
    // Composing is tested first; the box for filling tags counts only without it.
    later.mode = names->OptParName->isChecked() ? NameMode::Compose
        : names->chkCreate->isChecked()         ? NameMode::FillTags
                                                : NameMode::Unchanged;
    // Passed without this file's field values, unlike in recompose(), as the rules are meant for
    // other files.
    later.rows = names->rows();
    later.separator = separator_;
    later.advanced = names->chkAdv->isChecked();
    later.pattern = names->txtAdv->text();
    later.fieldsCase = fieldsCase_;
    later.nameCase = nameCase_;
    later.portable = portable_;
    return r;
}

// Called by Save and Save All only, so Cancel and Quit leave the stored rules as they were.
void frmTagInfo::saveSettings() const
{
    // "Remove Tag" for every file saves nothing: the next run starts from the last rules.
    if (chkAllRemove->isChecked())
        return;
    NameRuleSettings s;
    s.rows = names->rows();
    s.separator = separator_;
    s.pattern = names->txtAdv->text();
    s.fillTags = names->chkCreate->isChecked();
    const auto boxes = fields->forAllBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        s.forAllTicks[i] = boxes[i]->isChecked();
    saveNameRuleSettings(s);
}

void frmTagInfo::cmdSave_Click()
{
    result_ = collect(TagDialogResult::Choice::Save);
    saveSettings();
    closeWith(TagDialogResult::Choice::Save);
}

void frmTagInfo::cmdSaveAll_Click()
{
    const TagDialogResult r = collect(TagDialogResult::Choice::SaveAll);
    // The question is asked only if the caller supplied one. It sees the complete answer, and a
    // refusal leaves the dialog open with result_ and the stored rules unchanged.
    if (setup_.confirmSaveAll && !setup_.confirmSaveAll(r))
        return;
    result_ = r;
    saveSettings();
    closeWith(TagDialogResult::Choice::SaveAll);
}

// Shows the pictures as they would be after saving: with two stored and an edit that drops one,
// the text reads "1 picture, not saved yet".
void frmTagInfo::showPictures()
{
    const QList<Picture> pictures = picturesAfter(storedPictures_, pictureEdits_);
    QPixmap cover;
    // The first picture of type 3 that can be decoded is the one shown; one that can't is passed
    // over.
    for (const Picture& p : pictures)
        if (p.type == 3 && cover.loadFromData(p.data))
            break;
    imgCover->setPixmap(cover.isNull() ? QPixmap()
                                       : cover.scaled(imgCover->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                      Qt::SmoothTransformation));
    QString text;
    if (pictures.size() == 1)
        text = Get_Message(20894, QStringLiteral("1 picture"));
    else if (!pictures.isEmpty())
        text = Get_Message(20891, QStringLiteral("%1 pictures")).arg(pictures.size());
    if (!pictureEdits_.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + Get_Message(20892, QStringLiteral("not saved yet"));
    LabPictures->setText(text);
}

void frmTagInfo::cmdPictures_Click()
{
    frmPictures window(*platform_.dialogs, setup_.path, storedPictures_, pictureEdits_, this);
    // runModal, when given, takes the place of exec() and has to return the same kind of answer.
    const int answer = setup_.runModal ? setup_.runModal(window) : window.exec();
    if (answer != QDialog::Accepted)
        return;
    // The window was given the current edits, so its list replaces them and is not added to them.
    // Any other way of closing it keeps the old list.
    pictureEdits_ = window.edits();
    showPictures();
    Abilita_SaveAll();
}

void frmTagInfo::cmdMoreFrames_Click()
{
    frmFrames window(*platform_.dialogs, setup_.path, storedFrames_, frameEdits_, framesForAll_, this, removeWholeTag_);
    const int answer = setup_.runModal ? setup_.runModal(window) : window.exec();
    if (answer != QDialog::Accepted)
        return;
    frameEdits_ = window.edits();
    framesForAll_ = window.forAll();
    // The choice to remove the whole tag goes into the window and comes back from it, so opening
    // it again shows the last decision.
    removeWholeTag_ = window.removesWholeTag();
    Abilita_SaveAll();
}

void frmTagInfo::CmdCancel_Click() { closeWith(TagDialogResult::Choice::Cancel); }
void frmTagInfo::cmdAbort_Click() { closeWith(TagDialogResult::Choice::Quit); }

void frmTagInfo::reject()
{
    // Esc is Cancel.
    if (!closed_)
        closeWith(TagDialogResult::Choice::Cancel);
}

void frmTagInfo::closeEvent(QCloseEvent* event)
{
    // Alt+F4 is Quit, in every mode.
    if (!closed_)
        closeWith(TagDialogResult::Choice::Quit);
    event->accept();
}

void frmTagInfo::closeWith(TagDialogResult::Choice choice)
{
    // Set before done(), so that a close or reject arriving afterwards can't turn Save into Quit
    // or Cancel.
    closed_ = true;
    result_.choice = choice;
    const bool saved = choice == TagDialogResult::Choice::Save || choice == TagDialogResult::Choice::SaveAll;
    // Cancel and Quit both give Rejected; only result_.choice tells them apart.
    QDialog::done(saved ? QDialog::Accepted : QDialog::Rejected);
}

void frmTagInfo::cmdReload_Click()
{
    ProgramState& st = programState();
    // What is read now is the file as it is now: Save writes to it, also after a change
    // from outside the program.
    if (const std::optional<FileRef> now = fileRefOf(setup_.path))
        result_.file = *now;
    result_.readOk = Read_Tag(setup_.path, platform_);
    result_.read = result_.readOk ? fieldValuesOf(st.Tag) : FieldValues{};
    // Moves the memory of shown values to what was just read, so field values typed but not saved
    // are gone. Picture and frame edits are kept.
    showRead();
    fields->enableForAllBoxes(true);
}

// Empties the boxes only; the removal reaches the caller as edited values when the user saves.
void frmTagInfo::cmdRemove_Click() { fields->removeTag(); }
