#include "fileops/ui/player_bar.h"

#include "fileops/play_time.h"

#include <QLabel>
#include <QSlider>

PlayerBar::PlayerBar(QWidget* parent) : QWidget(parent)
{
    sldPosition = new QSlider(Qt::Horizontal, this);
    sldPosition->setObjectName(QStringLiteral("sldPosition"));
    sldPosition->setRange(0, 0);
    sldPosition->setFocusPolicy(Qt::NoFocus);
    LabTimes = new QLabel(this);
    LabTimes->setObjectName(QStringLiteral("LabTimes"));
    LabTimes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(sldPosition, &QSlider::sliderReleased, this, [this] { Q_EMIT seekRequested(sldPosition->value()); });
    // A click beside the handle jumps there; dragging is followed on release.
    connect(sldPosition, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && !sldPosition->isSliderDown())
            Q_EMIT seekRequested(sldPosition->sliderPosition());
    });
    reset();
}

void PlayerBar::showPosition(qint64 position)
{
    position_ = position;
    if (!sldPosition->isSliderDown())
        sldPosition->setValue(int(position));
    showTimes();
}

void PlayerBar::showDuration(qint64 duration)
{
    duration_ = duration;
    sldPosition->setRange(0, int(qMax<qint64>(duration, 0)));
    showTimes();
}

void PlayerBar::reset()
{
    position_ = 0;
    duration_ = 0;
    sldPosition->setRange(0, 0);
    sldPosition->setValue(0);
    showTimes();
}

void PlayerBar::showTimes() { LabTimes->setText(playTimesText(position_, duration_)); }

void PlayerBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void PlayerBar::arrange()
{
    const int timesWidth = qMin(width() / 2, LabTimes->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 / 00:00:00")) + 4);
    LabTimes->setGeometry(width() - timesWidth, 0, timesWidth, height());
    sldPosition->setGeometry(0, 0, width() - timesWidth - 4, height());
}
