#include "edit/ui/stop_window.h"

#include "common/program_state.h"
#include "common/ui/interface_texts.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

frmStop::frmStop(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStop"));
    // No control box: the button (or Esc) is the way out. Kept above the busy window.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    cmdStop = new QPushButton(QStringLiteral("Click to Cancel"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    Apply_Texts(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmdStop);
    setFixedSize(160, 48);
    connect(cmdStop, &QPushButton::clicked, this, &frmStop::reject);
}

void frmStop::showCentredOver(const QWidget* owner)
{
    if (owner) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    show();
}

void frmStop::reject()
{
    programState().StopRequested = true;
    QDialog::reject();
}

void frmStop::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager: the same as the button.
    programState().StopRequested = true;
    event->accept();
}
