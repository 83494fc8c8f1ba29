#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// frmName: what the numbering does. OK puts the answer into the edit state and saves
// it as settings; Cancel sets StopRequested.
class frmName : public QDialog {
    Q_OBJECT
public:
    explicit frmName(QWidget* parent = nullptr);

    QCheckBox* chkTrkNum;
    QCheckBox* chkFilNam;
    QGroupBox* Frame1;
    QRadioButton* OptNum;
    QLabel* LabN;
    QRadioButton* OptNoNum;
    QRadioButton* OptStr;
    QLabel* LabS;
    QLineEdit* txtStr;
    QCheckBox* chkRemove;
    QLineEdit* txtStrRemove;
    QPushButton* Cmdok;
    QPushButton* CmdCancel;

    void chkTrkNum_Click();
    void chkFilNam_Click();
    void OptNum_Click();
    void OptStr_Click();
    void chkRemove_Click();
    void prefixChanged();
    void Cmdok_Click();
    void CmdCancel_Click();

protected:
    void reject() override;

private:
    void setBoxEnabled(QLineEdit* box, bool enabled);
};
