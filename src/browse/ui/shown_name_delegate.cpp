/*
 * Changes only how string cells are drawn, through visibleText(); other value types keep the base
 * class's text.
 */
#include "browse/ui/shown_name_delegate.h"

#include "browse/visible_text.h"

QString ShownNameDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.typeId() == QMetaType::QString)
        return visibleText(value.toString());
    return QStyledItemDelegate::displayText(value, locale);
}
