#pragma once

#include <QDialog>

class QPushButton;

// frmStop: one button that stops a long run (used by the CSV export while it works).
// Its button and Esc set StopRequested and close the window.
class frmStop : public QDialog {
    Q_OBJECT
public:
    explicit frmStop(QWidget* parent = nullptr);
    QPushButton* cmdStop;

protected:
    void reject() override;
};
