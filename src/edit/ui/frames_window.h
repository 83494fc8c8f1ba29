#pragma once

#include "tags/tag_frames.h"

#include <QDialog>
#include <QList>

class DialogService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// frmFrames: every frame of one file's tag as the tag dialog's edits leave them, with
// a readable name and its value. A frame of a kind shown as text is changed or added,
// any frame removed. It only collects the edits; the run writes them. Pictures stay in
// the Pictures window.
class frmFrames : public QDialog {
    Q_OBJECT
public:
    frmFrames(DialogService& dialogs, const QString& file, const QList<ListedTagFrame>& stored,
              const QList<FrameEdit>& edits, bool forAll, QWidget* parent = nullptr, bool removeWholeTag = false);

    const QList<FrameEdit>& edits() const { return edits_; }
    bool forAll() const;
    // The user chose to remove the whole tag (after a question): every frame, the
    // pictures and the ID3v1 block.
    bool removesWholeTag() const { return removeWholeTag_; }

    QTableWidget* lstFrames;
    QComboBox* cboFrameId;
    QLineEdit *txtFrameDescription, *txtFrameLanguage;
    QPlainTextEdit* txtFrameValue;
    QLabel *LabFrameId, *LabFrameDescription, *LabFrameLanguage, *LabFrameValue;
    QPushButton *cmdSetFrame, *cmdNewFrame, *cmdRemoveFrame, *cmdRemoveWholeTag, *cmdOk, *cmdCancel;
    QCheckBox* chkAllFrames;

private:
    void showFrames(int select = -1);
    void showSelected();
    void idChanged();
    void setClicked();
    void newClicked();
    void removeClicked();
    void removeWholeTagClicked();
    void showWholeTagRemoved();
    int selectedRow() const;

    DialogService& dialogs_;
    QList<ListedTagFrame> stored_;
    QList<FrameEdit> edits_;
    bool removeWholeTag_ = false;
    QList<ListedTagFrame> shown_;   // the rows: the frames after the edits, pictures left out
};
