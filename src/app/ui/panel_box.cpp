/*
 * Shows a text whole when it fits the box and otherwise paints it cut at the right, with the full
 * text as tooltip. Painting measures afresh each time, while the tooltip is renewed when the text
 * or the size changes.
 */
#include "app/ui/panel_box.h"

#include <QPainter>
#include <QStyle>

PanelBox::PanelBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { updateTip(); });
}

int PanelBox::room() const
{
    // The line edit's own margins around its text.
    const QMargins m = textMargins();
    // The 4 is the 2 pixels paintEvent leaves free on each side; the two must agree. A contents
    // width of 104 without text margins leaves 100.
    return contentsRect().width() - m.left() - m.right() - 4;
}

bool PanelBox::fits() const { return fontMetrics().horizontalAdvance(text()) <= room(); }

QString PanelBox::shownText() const
{
    return fits() ? text() : fontMetrics().elidedText(text(), Qt::ElideRight, room());
}

void PanelBox::paintEvent(QPaintEvent* event)
{
    if (fits()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(2 + textMargins().left(), 0, -2 - textMargins().right(), 0);
    painter.setPen(palette().color(QPalette::Text));
    painter.setFont(font());
    // A cut value starts at the left edge, so that its beginning shows.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

void PanelBox::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    updateTip();
}

void PanelBox::updateTip()
{
    setToolTip(fits() || text().isEmpty() ? QString() : u' ' + text() + u' ');
}
