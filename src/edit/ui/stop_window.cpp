#include "edit/ui/stop_window.h"

#include "app/message_catalogue.h"
#include "app/program_state.h"

#include <QPushButton>
#include <QVBoxLayout>

frmStop::frmStop(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStop"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    cmdStop = new QPushButton(Get_Message(106, QStringLiteral("&Quit")), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmdStop);
    setFixedSize(160, 48);
    connect(cmdStop, &QPushButton::clicked, this, &frmStop::reject);
}

void frmStop::reject()
{
    programState().StopRequested = true;
    QDialog::reject();
}
