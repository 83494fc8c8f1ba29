#pragma once

#include "platform/platform.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class FileListRows;
class FolderListBox;
class QDialog;
class QTreeView;
class QWidget;
class SelectionPanel;

// What FileSearchController works with in the main window: these controls and helpers, nothing
// else of it.
struct SearchView {
    QWidget* window;
    FolderListBox* Dir1;
    QTreeView* ListInput;
    std::function<void()> parkFocus;
    Platform& platform;
    const std::unique_ptr<FileListRows>& rows;
    std::function<int(QDialog&)>& runModal;
    const std::unique_ptr<SelectionPanel>& selection;
};
class frmFileSearch;

// The main window's Search button: the Search window, created on first use and kept, and
// what its results hand back to the main window.
class FileSearchController {
public:
    explicit FileSearchController(SearchView view);
    ~FileSearchController();

    void cmdSearch_Click();

    // The tag-and-rename batch over the given files (full paths, in list order), each in
    // its own folder. Set by the main window once the batch exists; until then Tag in
    // the Search window only clears its check marks.
    std::function<void(const QStringList& paths)> runTagBatch;

    // The window, once it has been created.
    frmFileSearch* window() const { return window_.get(); }

private:
    // Goto Folder: the main window lists `folder` and makes `name` its current row.
    void gotoFolder(const QString& folder, const QString& name);

    SearchView w;
    std::unique_ptr<frmFileSearch> window_;
};
