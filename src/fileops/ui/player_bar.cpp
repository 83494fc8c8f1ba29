/*
 * Shows a playing position in milliseconds as a slider and a time text, and turns the user's
 * slider moves into seek requests. The bar does not move the player itself: it emits
 * seekRequested, and its owner reports positions back through showPosition. Position and duration
 * are kept here because either may change alone while the text needs both.
 */
#include "fileops/ui/player_bar.h"

#include "fileops/play_time.h"

#include <QLabel>
#include <QProxyStyle>
#include <QSlider>

namespace {
// A left click on the groove puts the handle there (and the player follows on release),
// rather than stepping a page of a few milliseconds.
class JumpingSliderStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

PlayerBar::PlayerBar(QWidget* parent) : QWidget(parent)
{
    sldPosition = new QSlider(Qt::Horizontal, this);
    sldPosition->setObjectName(QStringLiteral("sldPosition"));
    sldPosition->setRange(0, 0);
    sldPosition->setFocusPolicy(Qt::NoFocus);
    // A widget does not own the style it is given, so the slider is made its parent and deletes
    // it.
    auto* style = new JumpingSliderStyle;
    style->setParent(sldPosition);
    sldPosition->setStyle(style);
    LabTimes = new QLabel(this);
    LabTimes->setObjectName(QStringLiteral("LabTimes"));
    LabTimes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(sldPosition, &QSlider::sliderReleased, this, [this] { Q_EMIT seekRequested(sldPosition->value()); });
    // A click beside the handle jumps there; dragging is followed on release.
    connect(sldPosition, &QSlider::actionTriggered, this, [this](int action) {
        // A held handle is left to sliderReleased, so one drag makes one request. The value is not
        // updated yet when this signal comes, hence sliderPosition.
        if (action != QAbstractSlider::SliderMove && !sldPosition->isSliderDown())
            Q_EMIT seekRequested(sldPosition->sliderPosition());
    });
    reset();
}

void PlayerBar::showPosition(qint64 position)
{
    position_ = position;
    // Playing goes on during a drag; the handle must not be pulled from under the user's pointer,
    // so only the text follows.
    if (!sldPosition->isSliderDown())
        sldPosition->setValue(int(position));
    showTimes();
}

void PlayerBar::showDuration(qint64 duration)
{
    duration_ = duration;
    // A negative length counts as 0. The slider clamps its value to this range, so a new file's
    // duration has to be set before its position.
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
    // The times get room for the widest text but at most half the bar: with 200 pixels, no more
    // than 100.
    const int timesWidth = qMin(width() / 2, LabTimes->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 / 00:00:00")) + 4);
    LabTimes->setGeometry(width() - timesWidth, 0, timesWidth, height());
    sldPosition->setGeometry(0, 0, width() - timesWidth - 4, height());
}
