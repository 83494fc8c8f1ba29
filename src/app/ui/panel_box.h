#pragma once

#include <QLineEdit>

// A read-only box of the information panel. A value too long for the box is shown cut,
// ending in "…", and whole in the box's tooltip.
class PanelBox : public QLineEdit {
public:
    explicit PanelBox(QWidget* parent);

    // The text as the box shows it.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int room() const;
    bool fits() const;
    void updateTip();
};
