#pragma once

#include <QDialog>

class QPushButton;

// frmStop: one button that stops a long run (used by the CSV export while it works).
// Its button, Esc, or closing the window set StopRequested and close it.
class frmStop : public QDialog {
    Q_OBJECT
public:
    explicit frmStop(QWidget* parent = nullptr);
    QPushButton* cmdStop;

    // Shows the window (not modally) centred over `owner`.
    void showCentredOver(const QWidget* owner);

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
};
