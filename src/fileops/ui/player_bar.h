#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// What the user sees of the preview player: a position slider with the elapsed and the
// total time. The slider moves with the playing position and seeks when dragged.
class PlayerBar : public QWidget {
    Q_OBJECT
public:
    explicit PlayerBar(QWidget* parent);

    QSlider* sldPosition;
    QLabel* LabTimes;

    void showPosition(qint64 position);
    void showDuration(qint64 duration);
    // Nothing loaded: the slider at its start, both times zero.
    void reset();

Q_SIGNALS:
    void seekRequested(qint64 position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    void showTimes();
    qint64 position_ = 0;
    qint64 duration_ = 0;
};
