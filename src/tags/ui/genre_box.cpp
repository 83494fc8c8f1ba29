/*
 * Refills a combo box from the shared genre table, ignoring a null box.
 */
#include "tags/ui/genre_box.h"

#include "tags/genre_table.h"

#include <QComboBox>

void Fill_Genre_List(QComboBox* box)
{
    if (!box)
        return;
    box->clear();
    box->addItems(GenreList());
    box->setCurrentIndex(0);
}
