#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class frmMain;
class TagComponent;

// The rows a run walks: the main file list, or the files handed over by the search
// window. Rows count from 1.
class BatchRows {
public:
    virtual ~BatchRows() = default;
    virtual QList<bool> checkMarks() const = 0;
    // The row's text (the file name) and the full path of its file.
    virtual QString rowText(int row) const = 0;
    virtual QString pathOf(int row) const = 0;
    // The row being handled becomes the list's selected row.
    virtual void makeCurrent(int row) = 0;
    virtual bool isMainList() const { return false; }
};

// Files given by full path, each in its own folder, all taking part.
class PathListRows : public BatchRows {
public:
    explicit PathListRows(QStringList paths) : paths_(std::move(paths)) {}
    QList<bool> checkMarks() const override { return QList<bool>(paths_.size(), true); }
    QString rowText(int row) const override;
    QString pathOf(int row) const override { return paths_.value(row - 1); }
    void makeCurrent(int) override {}

private:
    QStringList paths_;
};

// The tag-and-rename run over the file list: the commands that start it, the walk over
// the checked rows, the dialog for each file, the renames, the halt button and the
// main window's state meanwhile.
class TagBatch {
public:
    explicit TagBatch(frmMain& window);
    ~TagBatch();

    // Tag button: the checked rows, or the current row when none is checked.
    void cmdTag_Click();
    // Pop-up "Edit ID3 Tag and Filename" and the small tag button: the current file.
    void mnuTag_Click();
    // Asks, then stops the run before its next file.
    void cmdHalt_Click();
    // The search window's Tag: its files, each in its own folder; the file list is
    // loaded again afterwards.
    void tagFiles(const QStringList& paths);

    // Runs over the main file list.
    void Converti_File(const QString& file, bool numberNames, bool numberTracks);
    void Converti_File(BatchRows& list, const QString& file, bool numberNames, bool numberTracks);
    void Enable_Controls(bool enabled);

    enum class Lamp { Yellow, Green, Red };
    void showLamp(Lamp colour);

private:
    void Tratta_File(BatchRows& list, const QString& path, bool numberNames, bool numberTracks);
    // The numbering's own steps for the current file: its Undo entry, the track number
    // and the numbered name.
    void numberCurrentFile(bool numberNames, bool numberTracks);
    // The tag dialog for the current file, then the rename its new name asks for.
    void renameCurrentFile(const QString& oldBase, bool dialogShown);
    void finishRun(const BatchRows& list);
    void tellPassedOver();
    void stop();

    frmMain& w;
    int filesHandled_ = 0;
    int batchRow_ = -1;  // 1-based row of the file being handled
    // The numbering writes track numbers through an instance of its own.
    std::unique_ptr<TagComponent> numberingTags_;
};
