#pragma once

#include "edit/edit_plan.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// frmName: what the numbering does. OK keeps the answer (request()) and saves it as
// settings; Cancel leaves the dialog rejected.
class frmName : public QDialog {
    Q_OBJECT
public:
    explicit frmName(QWidget* parent = nullptr);

    // The answer of OK.
    const NumberingRequest& request() const { return request_; }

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
    NumberingRequest request_;
};
