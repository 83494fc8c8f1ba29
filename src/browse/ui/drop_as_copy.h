#pragma once

#include <QDropEvent>

// The program only reads what is dropped on it (a folder to open, a picture to add), so a
// drop is taken as a copy whatever the source proposed: a file manager that offered to
// move never removes its file afterwards. A source that cannot copy is turned away.
inline bool acceptAsCopy(QDropEvent& event)
{
    if (!(event.possibleActions() & Qt::CopyAction)) {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}
