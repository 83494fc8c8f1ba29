#pragma once

#include "browse/listed_file_data.h"

#include <QList>
#include <QString>
#include <QStringList>

class frmMain;

// Puts the file list in order: sorts by a code, moves the current row by hand, and
// keeps and restores a folder's order in its order file.
class ListOrdering {
public:
    explicit ListOrdering(frmMain& window);

    // Orders the rows by `code`; for a manual move (code F) `fromRow` moves to `toRow`.
    void Ordina_Lista(const QString& code, int fromRow, int toRow, const QString& movedName);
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

    frmMain& w;
};
