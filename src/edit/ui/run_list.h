#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class FileListRows;
class Navigation;
class QCheckBox;
class QTreeView;
class SelectionPanel;

// What MainRunList works with in the main window: these controls and helpers, nothing
// else of it.
struct RunListView {
    QTreeView* ListInput;
    std::function<void(const QString&)> checkSortMenu;
    QCheckBox* chkAll;
    const std::unique_ptr<Navigation>& navigation;
    const std::unique_ptr<FileListRows>& rows;
    const std::unique_ptr<SelectionPanel>& selection;
};

// The list a run takes its files from, once, when it starts, and gives back to when it
// ends: the main file list, or the files the search window hands over.
class RunList {
public:
    virtual ~RunList() = default;
    // The checked rows' files in list order; empty when no row is checked.
    virtual QStringList checkedPaths() const = 0;
    // The current row's file; "" when there is none.
    virtual QString currentPath() const = 0;
    // How many files the list shows (numbered names are padded to its digit count).
    virtual int listedCount() const = 0;
    virtual bool isMainList() const { return false; }
    // After a run that renamed files: the list loaded again and ordered.
    virtual void refresh() = 0;
    // The run is over: no row stays checked.
    virtual void uncheckAll() = 0;
    // The information panel shows the current row's file again.
    virtual void showCurrentFile() = 0;
    // After a run that wrote tags without renaming: the rows of `paths` show their files'
    // sizes and dates as the writes left them.
    virtual void showFilesAgain(const QStringList& paths) = 0;
    // After a numbering: the list ordered by name and loaded again, with the row whose
    // name ends with `name` current.
    virtual void showByName(const QString& name) { Q_UNUSED(name); refresh(); }
};

// The main window's file list.
class MainRunList : public RunList {
public:
    explicit MainRunList(RunListView view) : w(std::move(view)) {}
    QStringList checkedPaths() const override;
    QString currentPath() const override;
    int listedCount() const override;
    bool isMainList() const override { return true; }
    void refresh() override;
    void uncheckAll() override;
    void showCurrentFile() override;
    void showFilesAgain(const QStringList& paths) override;
    void showByName(const QString& name) override;

private:
    RunListView w;
};

// Files handed over by full path, each in its own folder, all taking part; the main list
// is loaded again afterwards, since they may be among its files.
class PathRunList : public RunList {
public:
    PathRunList(QStringList paths, RunList& mainList) : paths_(std::move(paths)), main_(mainList) {}
    QStringList checkedPaths() const override { return paths_; }
    QString currentPath() const override { return paths_.value(0); }
    int listedCount() const override { return int(paths_.size()); }
    void refresh() override { main_.refresh(); }
    void uncheckAll() override {}
    void showCurrentFile() override {}
    void showFilesAgain(const QStringList& paths) override { main_.showFilesAgain(paths); }

private:
    QStringList paths_;
    RunList& main_;
};
