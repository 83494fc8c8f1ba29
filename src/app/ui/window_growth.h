#pragma once

#include <QHash>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

// Lets a window laid out at its design size grow: every registered control keeps its
// design rectangle and takes a share of the extra width and height (0 keeps it in place,
// 1 takes all of it).
class WindowGrowth {
public:
    struct Share {
        double moveX = 0;
        double growX = 0;
        double moveY = 0;
        double growY = 0;
    };

    explicit WindowGrowth(QSize designSize) : design_(designSize) {}

    // Registers `widget` with its present geometry as its design rectangle.
    void add(QWidget* widget, Share share);
    // Places every control for a window (or, for a control's children, a parent) of `size`.
    void apply(QSize size);
    // Extra room beyond the design size; never negative.
    QSize extra(QSize size) const;

private:
    struct Entry {
        QPointer<QWidget> widget;
        QRect design;
        Share share;
    };
    QSize design_;
    QList<Entry> entries_;
};
