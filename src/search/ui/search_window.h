#pragma once

#include "browse/date_text.h"

#include <QDialog>
#include <QStringList>
#include <functional>

struct Platform;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The Search window: a file-name pattern, a folder (with its own path history), tag texts
// the files must hold, and the list of files found. It is hidden, not closed, so that the
// results are still there when it is shown again.
class frmFileSearch : public QDialog {
    Q_OBJECT
public:
    frmFileSearch(Platform& platform, const QString& currentFolder, QWidget* parent = nullptr);
    ~frmFileSearch() override;

    // What the window hands over to the main window; set by whoever shows it.
    // Opens `folder` in the main window and makes `name` (when not empty) its current row.
    std::function<void(const QString& folder, const QString& name)> gotoFolder;
    // Runs the tag-and-rename batch over these files, in this order.
    std::function<void(const QStringList& paths)> tagFiles;

    QWidget* frmSearch;
    QToolButton* cmdSearch;
    QPushButton* cmdHalt;
    QLabel* lblSearchFor;
    QLineEdit* txtFileSpec;
    QLabel* lblLookIn;
    QComboBox* CboURL;
    QPushButton* cmdBrowse;
    QCheckBox* chkSubDirs;
    QCheckBox* chkTag;
    QGroupBox* FraConv;
    QLineEdit* txtTit;
    QLineEdit* txtAut;
    QLineEdit* txtAlb;
    QLineEdit* txtCop;
    QLineEdit* txtDes;
    QLineEdit* txtYear;
    QComboBox* cboGenre;
    QLabel* LabTit;
    QLabel* LabAut;
    QLabel* LabCop;
    QLabel* LabAlb;
    QLabel* LabDes;
    QLabel* LabGenre;
    QLabel* LabYear;
    QCheckBox* chkAll;
    QLabel* LabCount;
    QPushButton* cmdTag;
    QPushButton* cmdGo;
    QTreeWidget* listFiles;
    QStatusBar* sbMain;
    QMenu* SFPOPUP;
    QAction* mnuDir;
    QAction* mnuExpl;
    QAction* mnuTag;
    QPushButton* cmdTrucco;

    bool ScanHalt = false;
    // The current result: the row last clicked (file name and its folder with "/").
    QString ResultName;
    QString ResultFolder;

    void cmdSearch_Click();
    void cmdHalt_Click();
    void cmdBrowse_Click();
    void chkTag_Click();
    void listFiles_Click();
    void chkAll_Click();
    void Goto_Folder();
    void Explore_Folder();
    void cmdTag_Click();
    // Loads the Search path history into the Look In box.
    void loadHistory();

    // The paths of the checked rows, top to bottom.
    QStringList checkedPaths() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A change of language: the counts, the last run's summary and the rows' sizes and
    // dates are composed again in the new language.
    void changeEvent(QEvent* event) override;

private:
    void build();
    void connectControls();
    // Hides the window and halts a run.
    void hideAndHalt();
    void updateCounts();
    void showListMenu(const QPoint& globalPos);
    void setCriteriaLook(bool on);
    void addRows(QList<QTreeWidgetItem*>& pending);
    // The status line after a run, from the figures it left.
    QString summaryText() const;
    void showRowTexts(QTreeWidgetItem& item) const;
    // The language's word for bytes and the time zone, as a run starts or the language
    // changes: made once, not for each of thousands of rows.
    void followLanguageAndZone();

    Platform& platform_;
    bool running_ = false;
    // The folder the last run looked in, as it was resolved.
    QString lastLookIn_;
    // What the status line says after a run (none before the first).
    struct Summary {
        bool shown = false;
        int found = 0;
        qint64 seconds = 0;
        int unreadable = 0;
    } summary_;
    DateTimeTexts rowDates_;
    QString rowBytes_;
};
