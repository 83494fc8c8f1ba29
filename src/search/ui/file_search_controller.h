#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class frmMain;
class frmFileSearch;

// The main window's Search button: the Search window, created on first use and kept, and
// what its results hand back to the main window.
class FileSearchController {
public:
    explicit FileSearchController(frmMain& window);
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

    frmMain& w;
    std::unique_ptr<frmFileSearch> window_;
};
