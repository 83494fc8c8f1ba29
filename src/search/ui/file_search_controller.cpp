#include "search/ui/file_search_controller.h"

#include "common/program_state.h"
#include "browse/ui/file_list_rows.h"
#include "browse/ui/folder_list_box.h"
#include "browse/ui/selection_panel.h"
#include "search/ui/search_window.h"

#include <QPushButton>
#include <QTreeWidget>

FileSearchController::FileSearchController(SearchView view) : w(std::move(view)) {}

FileSearchController::~FileSearchController() = default;

void FileSearchController::cmdSearch_Click()
{
    w.parkFocus();
    if (!window_) {
        window_ = std::make_unique<frmFileSearch>(w.platform, programState().CurrentFolder, w.window);
        window_->gotoFolder = [this](const QString& folder, const QString& name) { gotoFolder(folder, name); };
        window_->tagFiles = [this](const QStringList& paths) {
            if (runTagBatch)
                runTagBatch(paths);
        };
    }
    window_->cmdTag->setEnabled(false);
    w.runModal(*window_);
}

void FileSearchController::gotoFolder(const QString& folder, const QString& name)
{
    // Not while a run goes on: the list it took its files from stays as it is.
    if (programState().RunActive)
        return;
    // A folder that can no longer be opened ends the command without a word.
    if (!w.Dir1->setPath(folder))
        return;
    if (name.isEmpty())
        return;
    const int row = w.rows->rowOf(name);
    if (row > 0) {
        w.rows->setCurrentRow(row);
        w.selection->ListInput_Click();
    }
    w.ListInput->setFocus();
}
