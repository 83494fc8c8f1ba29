#pragma once

#include "edit/field_values.h"
#include "edit/run_settings.h"

#include <QGroupBox>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The tag frame of the tag dialog (FraConv): a box for each field with its "For All
// Files" box. It shows a file's values as they are, also a genre or track the lists do
// not hold ("Indie", "5/14", "A1"), and tells which values the user changed: a box left
// as it was keeps the file's value, whatever it shows.
class TagFieldsBox : public QGroupBox {
    Q_OBJECT
public:
    // `labelHeight` is the height of a caption row in the dialog's font.
    TagFieldsBox(int labelHeight, QWidget* parent);

    // Shows `values` (and the copyright mark, which is only shown) as the file holds them.
    void showValues(const FieldValues& values, const QString& copyright);
    // Puts `values` into the boxes as if typed (values the lists hold select their item);
    // boxes whose value stays are not touched.
    void putValues(const FieldValues& values);
    // The values as the boxes hold them: what was shown and left alone keeps the file's
    // value `read`; a changed box gives its text, blanks trimmed.
    FieldValues values(const FieldValues& read) const;
    // The values the name rules see: each box's text, the genre and track as selected
    // (the track with the total beside it).
    FieldValues shownValues() const;
    // Remove Tag: the fields emptied as the run empties them, the genre "[none]".
    void removeTag();

    // The "For All Files" boxes in the order of their settings keys: title, artist,
    // copyright, album, description, genre, year, album artist, composer, disc, track total.
    std::array<QCheckBox*, 11> forAllBoxes() const;
    // The values of the ticked boxes, taken from `edited`.
    ForAllValues forAllValues(const FieldValues& edited) const;
    void enableForAllBoxes(bool enabled);

    // The rows the tag frame holds, each a caption above its box.
    static constexpr int Rows = 10;

    QLabel *LabTit, *LabAut, *LabAlbArt, *LabAlb, *LabComp, *LabDes, *LabCop, *labTrack, *LabDisc, *LabYear, *LabGenre,
        *LabConst, *LabTrkOf;
    QLineEdit *txtTit, *txtAut, *txtAlbArt, *txtAlb, *txtComp, *txtDes, *txtCop, *txtTrkTot, *txtDisc, *txtYear;
    QComboBox *cboTrack, *cboGenre;
    QCheckBox *chkAllTit, *chkAllArt, *chkAllAlbArt, *chkAllAlb, *chkAllComp, *chkAllDes, *chkAllYea, *chkAllGen,
        *chkAllCop, *chkAllTot, *chkAllDisc;

Q_SIGNALS:
    // A field the name rules use changed (typed, selected or filled): the new text.
    void fieldChanged(TagField field, const QString& text);
    void yearChanged(const QString& text);

private:
    QLineEdit* boxOf(TagField field) const;
    // Selects `text` in `box`, adding it after the list's own items when they lack it.
    void select(QComboBox* box, const QString& text, int ownItems);

    std::array<QString, TagFieldCount> shownText_{};  // each box's text as shown for the file
    int shownGenre_ = -1;
    int shownTrack_ = -1;
    QString shownTotal_;
    int genreItems_ = 0;   // the genre list's own items; a file's own genre comes after them
    int trackItems_ = 0;
};
