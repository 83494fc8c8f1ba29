#pragma once

#include <QPair>
#include <functional>
#include <memory>

#include "browse/listed_file_data.h"
#include "order/list_collator.h"

#include <QList>
#include <QString>
#include <QStringList>

class FileListRows;
class QAction;
class QDialog;
class QProgressBar;
class QPushButton;
class QScrollBar;
class QTreeView;
class QWidget;
class SelectionPanel;

// What ListOrdering works with in the main window: these controls and helpers, nothing
// else of it.
struct OrderingView {
    QWidget* window;
    QTreeView* ListInput;
    QProgressBar* ProgressBar1;
    QScrollBar* ScrPos;
    QWidget* ShaPallino;
    std::function<void(const QString&)> checkSortMenu;
    QPushButton* cmdMoveBottom;
    QPushButton* cmdMoveDown;
    QPushButton* cmdMoveTop;
    QPushButton* cmdMoveUp;
    QPushButton* cmdSort;
    const std::unique_ptr<FileListRows>& rows;
    std::function<int(QDialog&)>& runModal;
    const std::unique_ptr<SelectionPanel>& selection;
    std::function<QList<QPair<QAction*, QString>>()> sortMenuEntries;
};

// Puts the file list in order: sorts by a code, moves the current row by hand, and
// keeps and restores a folder's order in its order file.
class ListOrdering {
public:
    explicit ListOrdering(OrderingView view);

    // Orders the rows by `code`; for a manual move (code F) `fromRow` moves to `toRow`.
    void Ordina_Lista(const QString& code, int fromRow, int toRow, const QString& movedName,
                      SortDirection direction = SortDirection::Ascending);
    // A click on a column's header: the sort of the column's code, as the sort menu
    // makes it, in `direction`; the code becomes the current one.
    void sortByHeader(const QString& code, SortDirection direction);
    // Puts the rows in the order stored in `file`.
    void Carica_Ordine(const QString& file);
    // Puts the files of a folder just scanned in the order a load gives them, before they
    // become rows: the order file's for the stored-order codes, else the current code's.
    void orderForLoad(QList<ListedFile>& files);
    // Writes the rows on display as the order of `folder`.
    void saveOrderOf(const QString& folder);
    void saveOrderOfListedFolder();

    void cmdSort_Click();
    void sortMenuChosen(const QString& code);
    void ScrPos_Change();

private:
    void moveButton(int target);

    OrderingView w;
};
