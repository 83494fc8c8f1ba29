#pragma once

#include "edit/edit_plan.h"
#include "edit/field_values.h"
#include "edit/run_settings.h"
#include "tags/picture.h"
#include "tags/tag_frames.h"

#include <QList>

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class NameRulesBox;
class TagFieldsBox;
struct Platform;

// What the user chose in the tag dialog for its file.
struct TagDialogResult {
    enum class Choice { Cancel, Quit, Save, SaveAll };
    Choice choice = Choice::Cancel;
    bool readOk = false;
    FileRef file;            // the file as it was when its values were (last) read
    FieldValues read;        // the file's values as read
    FieldValues edited;      // as the user left them: untouched fields keep the values read
    QString newBaseName;     // the name the file is to have (no folder, no extension)
    QList<PictureEdit> pictures;  // what the file's pictures are to get
    QList<FrameChange> frames;    // the single frames set or removed in the "More" window
    bool removeWholeTag = false;  // … or the whole tag, pictures and ID3v1 block included
    // Save: the values every later file of the run is to get ("For All Files", Remove
    // Tag). Save All: everything the later files are to get.
    RunSettings later;
};

// frmTagInfo: the tag of one file and the rule for its new name. It collects what the
// user wants for its file (and, on Save All, for the files after it); the run does the
// writing.
class frmTagInfo : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        // The file, as the run found it when it started.
        FileRef file;
        QString path;
        bool multiFile = false;   // more files follow: Save All and Quit are offered
        bool firstOfRun = true;   // only the first file of a run has its separator guessed
        ForAllValues forAll;      // values earlier files of the run asked for every file
        TextCase fieldsCase = TextCase::AsIs;  // … and the cases they asked for
        TextCase nameCase = TextCase::AsIs;
        // Save All: shows what the run will do; false keeps the dialog open.
        std::function<bool(const TagDialogResult&)> confirmSaveAll;
        // Shows a window of the dialog's own (the pictures) modally; exec() when unset.
        std::function<int(QDialog&)> runModal;
    };
    frmTagInfo(Platform& platform, Setup setup, QWidget* parent = nullptr);

    // Reads the file into the dialog; false when the dialog must not be shown (a
    // restarted copy that has yet to make its failed file current).
    bool load();
    const TagDialogResult& result() const { return result_; }

    QLabel *LabFile, *LabPath, *LabName;
    QLineEdit *txtName, *txtPath;
    QPlainTextEdit* txtFile;
    NameRulesBox* names;
    TagFieldsBox* fields;
    QPushButton *cmdReload, *cmdRemove, *cmdAbort, *CmdCancel, *cmdSave, *cmdSaveAll;
    class QCheckBox* chkAllRemove;
    QLabel *LabCaseName, *LabCaseTag;
    class QComboBox *cboCaseName, *cboCaseTag;
    QLabel *imgCover, *LabPictures;
    QPushButton *cmdPictures, *cmdMoreFrames;
    class QCheckBox* chkAllPic;

    void cmdSave_Click();
    void cmdSaveAll_Click();
    void CmdCancel_Click();
    void cmdAbort_Click();
    void cmdReload_Click();
    void cmdRemove_Click();
    void cboCaseTag_Click(int index);
    void cboCaseName_Click(int index);
    void cmdPictures_Click();
    void cmdMoreFrames_Click();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    int fieldsExtra() const;   // the room the tag frame's rows take beyond the design's
    int belowFrames() const;   // where the rows below the two frames start
    void placeButtons();
    void showRead();
    void Abilita_SaveAll();
    void rowChosen(int parameter);
    void OptParName_Click();
    void OptStdName_Click();
    void chkCreate_Click();
    void chkAdv_Click();
    void txtAdv_Change();
    void txtSep_Change();
    void fieldChanged();
    void txtYear_Change(const QString& text);
    void recompose();                // by rows: a name, or the fields from the name
    void fillFromName(const QString& pattern, bool byRows);
    void setSaveAllEnabled(bool enabled, bool hold);
    void showNewName(const QString& name);
    void showPictures();
    void disableNameParameters();
    bool multiFile() const { return setup_.multiFile; }
    // What the dialog holds now, for Save and Save All.
    TagDialogResult collect(TagDialogResult::Choice choice) const;
    void saveSettings() const;
    void closeWith(TagDialogResult::Choice choice);

    Platform& platform_;
    Setup setup_;
    TagDialogResult result_;
    QString baseName_;
    QString separator_ = QStringLiteral(" ");
    bool initialised_ = false;
    bool saveAllHeld_ = false;
    bool closed_ = false;
    QString composedName_;     // the name as the rules and its case give it
    TextCase fieldsCase_ = TextCase::AsIs;
    TextCase nameCase_ = TextCase::AsIs;
    PortableNames portable_;
    QList<Picture> storedPictures_;    // as read from the file
    QList<PictureEdit> pictureEdits_;  // as the pictures window left them
    QList<ListedTagFrame> storedFrames_;  // as read from the file
    QList<FrameEdit> frameEdits_;         // as the frames window left them
    bool framesForAll_ = false;
    bool removeWholeTag_ = false;
    int labelHeight_ = 14;
    int extraHeight_ = 0;
};
