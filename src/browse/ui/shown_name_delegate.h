#pragma once

#include <QStyledItemDelegate>

// Shows a file name of the list as visibleText() gives it, while the row keeps the name
// exactly as the file system gave it: every Part that reads the row text reaches the file.
class ShownNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
