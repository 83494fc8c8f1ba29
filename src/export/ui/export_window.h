#pragma once

#include "export/csv_export_format.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The Export window: which columns the CSV file gets and whether subfolders are scanned.
// OK accepts the dialog; the export itself is run by its controller.
class frmExp : public QDialog {
    Q_OBJECT
public:
    explicit frmExp(QWidget* parent = nullptr);

    QLabel* Label1;
    QGroupBox* Frame1;
    QCheckBox* chkPath;
    QCheckBox* chkFile;
    QCheckBox* chkArtist;
    QCheckBox* chkTitle;
    QCheckBox* chkAlbum;
    QCheckBox* chkYear;
    QCheckBox* chkTrack;
    QCheckBox* chkGenre;
    QCheckBox* chkComm;
    QCheckBox* chkBit;
    QCheckBox* chkDuration;
    QCheckBox* chkLen;
    QCheckBox* chkSubDirs;
    QPushButton* Cmdok;
    QPushButton* CmdCancel;
    QPushButton* cmdTrucco;

    ExportColumns columns() const;
    // The captions the boxes show now, which name the columns.
    ExportCaptions captions() const;

    // Each box from its "UserExp" setting (missing: checked).
    void loadSettings();
    // "subDirs" first, then the column boxes.
    void saveSettings() const;

private:
    // The stored boxes in the order their settings are written.
    QList<QPair<QCheckBox*, QString>> storedBoxes() const;
};
