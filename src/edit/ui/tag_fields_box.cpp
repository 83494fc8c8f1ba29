/*
 * Builds the tag frame, shows one file's values in it and works out which of them the user
 * changed. showValues() fills the boxes and remembers what each then holds; values() compares the
 * boxes with that memory and replaces only the fields that differ, so the others keep the file's
 * exact value. putValues() fills boxes without moving the memory, which makes its changes count as
 * edits. In both lists index 0 and no selection (-1) read as an empty value. showValues() has to
 * run for a file before values() can tell its edits.
 */
#include "edit/ui/tag_fields_box.h"

#include "edit/ui/limited_box.h"
#include "edit/ui/placed_widget.h"
#include "tags/genre_table.h"
#include "tags/ui/genre_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

// Cuts only the blank U+0020 at both ends; tabs and other white space stay. For " ab " b stops at
// 1 and e at 3, so mid(1, 2) gives "ab"; a text of blanks alone gives an empty one.
QString trimmedBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

QLineEdit* textBox()
{
    // The ID3v2 tag keeps text of any length; only the ID3v1 block cuts it, on its own.
    auto* box = new QLineEdit;
    box->setMaxLength(32767);
    return box;
}

} // namespace

TagFieldsBox::TagFieldsBox(int labelHeight, QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("FraConv"));
    LabConst = placed(new QLabel(QStringLiteral("For All Files")), "LabConst", this, {228, 8, 96, 16});
    // Each row takes the caption's height plus 22 for the box. With a labelHeight of 14, row 3 has
    // its caption at 28 + 3 * 36 = 136 and its box at 150. A null `all` leaves the row without a
    // "For All Files" box.
    auto fieldRow = [&](int row, const char* labelName, const QString& caption, QWidget* field, const char* fieldName,
                        QCheckBox** all, const char* allName) {
        const int y = 28 + row * (labelHeight + 22);
        auto* l = placed(new QLabel(caption), labelName, this, {8, y, 220, labelHeight});
        placed(field, fieldName, this, {8, y + labelHeight, 250, 22});
        if (all)
            *all = placed(new QCheckBox, allName, this, {270, y + labelHeight + 2, 20, 20});
        return l;
    };
    txtTit = textBox();
    txtAut = textBox();
    txtAlbArt = textBox();
    txtAlb = textBox();
    txtComp = textBox();
    txtDes = textBox();
    txtCop = new QLineEdit;
    txtYear = new LimitedBox(4);
    cboTrack = new QComboBox;
    cboGenre = new QComboBox;
    LabTit = fieldRow(0, "LabTit", QStringLiteral("Title"), txtTit, "txtTit", &chkAllTit, "chkAllTit");
    LabAut = fieldRow(1, "LabAut", QStringLiteral("Artist"), txtAut, "txtAut", &chkAllArt, "chkAllArt");
    LabAlbArt = fieldRow(2, "LabAlbArt", QStringLiteral("Album artist"), txtAlbArt, "txtAlbArt", &chkAllAlbArt,
                         "chkAllAlbArt");
    LabAlb = fieldRow(3, "LabAlb", QStringLiteral("Album"), txtAlb, "txtAlb", &chkAllAlb, "chkAllAlb");
    LabComp = fieldRow(4, "LabComp", QStringLiteral("Composer"), txtComp, "txtComp", &chkAllComp, "chkAllComp");
    LabDes = fieldRow(5, "LabDes", QStringLiteral("Description"), txtDes, "txtDes", &chkAllDes, "chkAllDes");
    LabCop = fieldRow(6, "LabCop", QStringLiteral("Copyright"), txtCop, "txtCop", &chkAllCop, "chkAllCop");
    // The track row holds the track, its total ("5 / 14") and the disc ("1/2").
    labTrack = fieldRow(7, "labTrack", QStringLiteral("Track"), cboTrack, "cboTrack", nullptr, nullptr);
    LabYear = fieldRow(8, "LabYear", QStringLiteral("Year"), txtYear, "txtYear", &chkAllYea, "chkAllYea");
    LabGenre = fieldRow(9, "LabGenre", QStringLiteral("Genre"), cboGenre, "cboGenre", &chkAllGen, "chkAllGen");
    // Repeats fieldRow's arithmetic for row 7, so the two must change together: with a labelHeight
    // of 14 it gives 28 + 252 + 14 = 294. The 250 wide box fieldRow made is then narrowed to 72 to
    // leave room for the total and the disc.
    const int trackY = 28 + 7 * (labelHeight + 22) + labelHeight;
    cboTrack->setGeometry(8, trackY, 72, 22);
    labTrack->setGeometry(8, trackY - labelHeight, 120, labelHeight);
    LabTrkOf = placed(new QLabel(QStringLiteral("/")), "LabTrkOf", this, {84, trackY + 2, 10, 18});
    txtTrkTot = placed(new LimitedBox(3), "txtTrkTot", this, {96, trackY, 44, 22});
    chkAllTot = placed(new QCheckBox, "chkAllTot", this, {144, trackY + 2, 20, 20});
    LabDisc = placed(new QLabel(QStringLiteral("Disc")), "LabDisc", this, {176, trackY - labelHeight, 90, labelHeight});
    txtDisc = placed(new LimitedBox(7), "txtDisc", this, {176, trackY, 82, 22});
    chkAllDisc = placed(new QCheckBox, "chkAllDisc", this, {270, trackY + 2, 20, 20});
    txtYear->setGeometry(8, 28 + 8 * (labelHeight + 22) + labelHeight, 80, 22);
    txtCop->setReadOnly(true);
    txtCop->setEnabled(false);
    txtCop->setMaxLength(32767);
    // The box exists although it is never offered, because forAllBoxes() needs an entry in its
    // place.
    chkAllCop->hide();
    chkAllCop->setEnabled(false);

    Fill_Genre_List(cboGenre);
    // Counted right after filling: items from this index on are values of single files, which
    // select() removes again.
    genreItems_ = cboGenre->count();
    QStringList tracks;
    // The item's index is the track number itself, and 0 stands for no track.
    for (int t = 0; t <= 255; ++t)
        tracks.append(QString::number(t));
    cboTrack->addItems(tracks);
    trackItems_ = cboTrack->count();
    // Filling a combo box selects its first item. The selection is taken away before the signals
    // are connected, so building the frame reports no change.
    cboGenre->setCurrentIndex(-1);
    cboTrack->setCurrentIndex(-1);

    connect(txtTit, &QLineEdit::textChanged, this, [this](const QString& t) { Q_EMIT fieldChanged(TagField::Title, t); });
    connect(txtAut, &QLineEdit::textChanged, this, [this](const QString& t) { Q_EMIT fieldChanged(TagField::Artist, t); });
    connect(txtAlb, &QLineEdit::textChanged, this, [this](const QString& t) { Q_EMIT fieldChanged(TagField::Album, t); });
    connect(txtAlbArt, &QLineEdit::textChanged, this,
            [this](const QString& t) { Q_EMIT fieldChanged(TagField::AlbumArtist, t); });
    connect(txtComp, &QLineEdit::textChanged, this, [this](const QString& t) { Q_EMIT fieldChanged(TagField::Composer, t); });
    connect(txtDisc, &QLineEdit::textChanged, this, [this](const QString& t) { Q_EMIT fieldChanged(TagField::Disc, t); });
    connect(txtYear, &QLineEdit::textChanged, this, [this](const QString& t) { Q_EMIT yearChanged(t); });
    connect(cboGenre, &QComboBox::currentIndexChanged, this, [this](int i) {
        Q_EMIT fieldChanged(TagField::Genre, i <= 0 ? QString() : cboGenre->itemText(i));
    });
    connect(cboTrack, &QComboBox::currentIndexChanged, this, [this](int i) {
        Q_EMIT fieldChanged(TagField::Track, i <= 0 ? QString() : cboTrack->itemText(i));
    });
}

// Gives null for the track and the genre, which live in combo boxes; callers have to test for it
// and handle those two themselves.
QLineEdit* TagFieldsBox::boxOf(TagField field) const
{
    switch (field) {
    case TagField::Title: return txtTit;
    case TagField::Artist: return txtAut;
    case TagField::Album: return txtAlb;
    case TagField::Year: return txtYear;
    case TagField::Comment: return txtDes;
    case TagField::AlbumArtist: return txtAlbArt;
    case TagField::Composer: return txtComp;
    case TagField::Disc: return txtDisc;
    default: return nullptr;
    }
}

// The leftover items go first, so a value of an earlier file can't be found any more. After "A1"
// was added to the tracks as item 256, a next file with "7" removes it and selects index 7.
void TagFieldsBox::select(QComboBox* box, const QString& text, int ownItems)
{
    // A file's own value from an earlier file goes; the lists' own items stay.
    while (box->count() > ownItems)
        box->removeItem(box->count() - 1);
    if (text.isEmpty()) {
        box->setCurrentIndex(-1);
        return;
    }
    // MatchFixedString alone ignores case. With the second flag a genre that differs from a listed
    // one only in its capitals is added as the file's own, not replaced by the listed spelling.
    int i = box->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0) {
        box->addItem(text);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}

void TagFieldsBox::showValues(const FieldValues& v, const QString& copyright)
{
    for (TagField f : AllTagFields) {
        if (QLineEdit* box = boxOf(f)) {
            if (box->text() != v[f]) {
                box->setText(v[f]);
                box->setCursorPosition(0);
            }
            // Taken from the box and not from v, since a box with a maximum length may hold less
            // than the file's value. The cut text then doesn't count as an edit, and the full
            // value survives.
            shownText_[size_t(f)] = box->text();
        }
    }
    if (txtCop->text() != copyright)
        txtCop->setText(copyright);
    select(cboGenre, v[TagField::Genre], genreItems_);
    select(cboTrack, trackNumberPart(v[TagField::Track]), trackItems_);
    txtTrkTot->setText(trackTotalPart(v[TagField::Track]));
    // Noted after select(), which may have added an item and moved the index.
    shownGenre_ = cboGenre->currentIndex();
    shownTrack_ = cboTrack->currentIndex();
    shownTotal_ = txtTrkTot->text();
}

// Leaves shownText_ and the other shown members alone, so whatever differs from them afterwards
// comes out of values() as an edit. Boxes are compared first so that unchanged ones keep their
// cursor and send no signal.
void TagFieldsBox::putValues(const FieldValues& v)
{
    for (TagField f : AllTagFields) {
        QLineEdit* box = boxOf(f);
        if (box && box->text() != v[f])
            box->setText(v[f]);
    }
    const QString number = trackNumberPart(v[TagField::Track]);
    // Item 0 counts as empty here, so a list standing on "0" is not moved to -1 when the new value
    // has no track.
    const QString shownNumber = cboTrack->currentIndex() <= 0 ? QString() : cboTrack->currentText();
    if (number != shownNumber) {
        int t = number.isEmpty() ? -1 : cboTrack->findText(number, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (t < 0 && !number.isEmpty()) {
            cboTrack->addItem(number);
            t = cboTrack->count() - 1;
        }
        cboTrack->setCurrentIndex(t);
    }
    const QString total = trackTotalPart(v[TagField::Track]);
    // Compared without outer blanks, so a total that differs only by them is not overwritten.
    if (txtTrkTot->text().trimmed() != total)
        txtTrkTot->setText(total);
    // The genre has to stay the last step, because an empty one leaves the method early.
    const QString genre = v[TagField::Genre];
    if (genre.isEmpty()) {
        // No genre: the list loses its selection, unless it already shows none.
        if (cboGenre->currentIndex() > 0)
            cboGenre->setCurrentIndex(-1);
        return;
    }
    int g = cboGenre->findText(genre, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (g < 0) {
        cboGenre->addItem(genre);
        g = cboGenre->count() - 1;
    }
    if (g != cboGenre->currentIndex())
        cboGenre->setCurrentIndex(g);
}

// Starts from the file's values and overwrites only what changed. A box typed into and then put
// back to its shown text counts as unchanged.
FieldValues TagFieldsBox::values(const FieldValues& read) const
{
    FieldValues out = read;
    for (TagField f : AllTagFields) {
        const QLineEdit* box = boxOf(f);
        if (box && box->text() != shownText_[size_t(f)])
            out[f] = trimmedBlanks(box->text());
    }
    if (cboGenre->currentIndex() != shownGenre_)
        out[TagField::Genre] = cboGenre->currentIndex() <= 0 ? QString() : cboGenre->currentText();
    // Number and total form one field, so a change to either one rebuilds both: going from 5 to 6
    // with "14" beside it passes "6" and "14" to trackText(). Left alone, the field keeps the
    // file's own spelling.
    if (cboTrack->currentIndex() != shownTrack_ || txtTrkTot->text() != shownTotal_)
        out[TagField::Track] = trackText(cboTrack->currentIndex() <= 0 ? QString() : cboTrack->currentText(),
                                         txtTrkTot->text().trimmed());
    return out;
}

// Reads the boxes without the memory and without trimming the text boxes, so it gives what is on
// screen and not what would be saved.
FieldValues TagFieldsBox::shownValues() const
{
    FieldValues out;
    for (TagField f : AllTagFields)
        if (const QLineEdit* box = boxOf(f))
            out[f] = box->text();
    out[TagField::Genre] = cboGenre->currentIndex() <= 0 ? QString() : cboGenre->currentText();
    out[TagField::Track] = trackText(cboTrack->currentIndex() <= 0 ? QString() : cboTrack->currentText(),
                                     txtTrkTot->text().trimmed());
    return out;
}

// Goes through putValues(), so the emptied fields differ from what was shown and are handed on as
// edits.
void TagFieldsBox::removeTag()
{
    // The copyright mark is no tag value; its box is only emptied with the rest.
    putValues(withTagRemoved(shownValues()));
    txtCop->clear();
    cboGenre->setCurrentIndex(0);
}

// The dialog pairs these boxes with the stored ticks by position when it loads and saves them;
// another order would give a tick to the wrong field.
std::array<QCheckBox*, 11> TagFieldsBox::forAllBoxes() const
{
    return {chkAllTit, chkAllArt,    chkAllCop,  chkAllAlb,  chkAllDes, chkAllGen,
            chkAllYea, chkAllAlbArt, chkAllComp, chkAllDisc, chkAllTot};
}

// The values come from `edited`, not from the boxes, so a ticked field the user left alone passes
// on the file's exact value. Of the track only the total can be passed on, as the number belongs
// to the single file.
ForAllValues TagFieldsBox::forAllValues(const FieldValues& edited) const
{
    ForAllValues all;
    const std::pair<QCheckBox*, TagField> boxes[] = {
        {chkAllTit, TagField::Title},         {chkAllArt, TagField::Artist},     {chkAllAlb, TagField::Album},
        {chkAllDes, TagField::Comment},       {chkAllYea, TagField::Year},       {chkAllGen, TagField::Genre},
        {chkAllAlbArt, TagField::AlbumArtist}, {chkAllComp, TagField::Composer}, {chkAllDisc, TagField::Disc}};
    for (const auto& [box, field] : boxes)
        if (box->isChecked())
            all.value[size_t(field)] = edited[field];
    if (chkAllTot->isChecked())
        all.trackTotal = trackTotalPart(edited[TagField::Track]);
    return all;
}

void TagFieldsBox::enableForAllBoxes(bool enabled)
{
    for (QCheckBox* b : forAllBoxes())
        b->setEnabled(enabled && b != chkAllCop);
}
