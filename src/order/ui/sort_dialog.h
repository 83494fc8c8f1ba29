#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The sort dialog: one option per order; OK reports the chosen code.
class frmSort : public QDialog {
    Q_OBJECT
public:
    explicit frmSort(const QString& currentCode, QWidget* parent = nullptr);

    // The code of the selected option; empty when none is selected.
    QString chosenCode() const;

    QGroupBox* Frame1;
    QRadioButton* OptFree;
    QRadioButton* optName;
    QRadioButton* OptSize;
    QRadioButton* OptDate;
    QRadioButton* OptTrk;
    QRadioButton* OptTit;
    QRadioButton* OptAut;
    QRadioButton* OptAlbum;
    QRadioButton* OptYear;
    QRadioButton* OptGenre;
    QRadioButton* OptComm;
    QPushButton* CmdCancel;
    QPushButton* Cmdok;

    QList<QPair<QRadioButton*, QString>> options() const;
};
