#include "edit/ui/stop_window.h"

#include "app/program_state.h"
#include "app/ui/interface_texts.h"

#include <QPushButton>
#include <QVBoxLayout>

frmStop::frmStop(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStop"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    cmdStop = new QPushButton(QStringLiteral("Click to Cancel"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    Apply_Texts(*this);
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
