#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// The edit windows lay their controls out at fixed places, each under its own object name
// (the name tests and the texts table find it by).
template <typename W>
W* placed(W* widget, const char* name, QWidget* parent, const QRect& geometry)
{
    widget->setParent(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}
