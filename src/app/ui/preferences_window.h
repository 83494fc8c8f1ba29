#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// The preferences that are not part of one dialog: how writes treat the file's tag
// versions and date, whether runs are previewed, and names safe for other systems.
// Shows the stored choices and stores them on OK.
class frmPreferences : public QDialog {
    Q_OBJECT
public:
    explicit frmPreferences(QWidget* parent = nullptr);

    QComboBox* cboId3v2;
    QComboBox* cboId3v1;
    QCheckBox* chkKeepDate;
    QCheckBox* chkPreview;
    QCheckBox* chkPortable;
    QLineEdit* txtPortableChar;
    QDialogButtonBox* buttons;

    void accept() override;

private:
    void showTexts();
    void showStored();
    void portableToggled();

    QLabel* LabId3v2;
    QLabel* LabId3v1;
    QLabel* LabPortableChar;
};
