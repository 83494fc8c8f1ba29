#pragma once

#include "tags/tag_info.h"

#include <QDialog>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;
struct Platform;
class TagComponent;

// frmTagInfo: the tag of one file and the rule for its new name. The batch opens it
// for each file; in apply-to-all mode it loads and saves without being shown.
class frmTagInfo : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> enableUndo;    // Save makes the last run undoable
        std::function<void()> showHalt;      // Save All shows the main window's halt button
        std::function<int(QDialog&)> runModal;
    };
    frmTagInfo(Platform& platform, TagComponent& component, Hooks hooks, QWidget* parent = nullptr);

    // Loads the current file (CurrentFilePath) and lets the user edit it, or saves it at
    // once in apply-to-all mode. DialogCancelled, BatchQuit and NewName tell the outcome.
    // In apply-to-all mode one dialog serves file after file (building it costs more than
    // saving a file): each run starts from nothing the previous file left behind.
    void run();

    QLabel *LabFile, *LabPath, *LabName, *LabMove, *LabSep, *LabConst;
    QLineEdit *txtName, *txtPath, *txtSep, *txtAdv;
    QPlainTextEdit* txtFile;
    QGroupBox *FraName, *FraConv;
    QRadioButton *OptStdName, *OptParName;
    QCheckBox *chkCreate, *chkAdv;
    std::array<QWidget*, 6> Picture0{};
    std::array<QCheckBox*, 6> chkPar{};
    std::array<QLabel*, 6> labPar{};
    QScrollBar* VScroll1;
    QLabel *LabTit, *LabAut, *LabAlb, *LabDes, *LabCop, *labTrack, *LabYear, *LabGenre;
    QLineEdit *txtTit, *txtAut, *txtAlb, *txtDes, *txtCop, *txtYear;
    QComboBox *cboTrack, *cboGenre;
    QCheckBox *chkAllTit, *chkAllArt, *chkAllAlb, *chkAllDes, *chkAllYea, *chkAllGen, *chkAllCop, *chkAllRemove;
    QPushButton *cmdReload, *cmdRemove, *cmdAbort, *CmdCancel, *cmdSave, *cmdSaveAll;

    void cmdSave_Click();
    void cmdSaveAll_Click();
    void CmdCancel_Click();
    void cmdAbort_Click();
    void cmdReload_Click();
    void cmdRemove_Click();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void placeButtons();
    void load();
    void forgetPreviousFile();
    void Carica_Textbox();
    void Abilita_SaveAll();
    void selectRow(int param);       // 1..6
    void moveRow(int slot);
    void placeRows();
    void OptParName_Click();
    void OptStdName_Click();
    void chkCreate_Click();
    void chkAdv_Click();
    void txtAdv_Change();
    void txtSep_Change();
    void fieldChanged(int param, const QString& text);
    void txtYear_Change();
    void recompose();                // by rows: a name, or the fields from the name
    void fillFromName(const QString& pattern, bool byRows);
    void setSaveAllEnabled(bool enabled, bool hold);
    void showNewName(const QString& name);
    void disableNameParameters();
    bool multiFile() const;
    void closeWith(bool cancelled, bool quit);
    QList<QCheckBox*> fieldBoxes() const;

    Platform& platform_;
    TagComponent& component_;
    Hooks hooks_;
    QString baseName_;
    int selectedParam_ = 1;
    bool initialised_ = false;
    bool rowsReady_ = false;
    bool orderMovesEnabled_ = false;
    bool saveAllHeld_ = false;
    bool readOk_ = false;
    bool closed_ = false;
    QString readError_;
    QString loadedTitle_;
    QString composedName_;
    std::array<int, 6> slotTop_{};
    int labelHeight_ = 14;
    int extraHeight_ = 0;
};
