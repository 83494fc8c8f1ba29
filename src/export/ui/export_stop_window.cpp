#include "export/ui/export_stop_window.h"

#include "app/ui/interface_texts.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

ExportStopWindow::ExportStopWindow(std::function<void()> stop) : stop_(std::move(stop))
{
    setObjectName(QStringLiteral("frmStop"));
    // No control box: the button (or Esc) is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral(" Vardel"));
    cmdStop = new QPushButton(QStringLiteral("Click to Cancel"), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    Apply_Texts(*this);
    cmdStop->setMinimumSize(140, 36);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmdStop);
    setFixedSize(sizeHint());
    connect(cmdStop, &QPushButton::clicked, this, &ExportStopWindow::reject);
}

void ExportStopWindow::reject()
{
    if (stop_)
        stop_();
    QDialog::reject();
}

void ExportStopWindow::closeEvent(QCloseEvent* event)
{
    // Closed by the window manager: the same as the button.
    if (stop_)
        stop_();
    event->accept();
}
