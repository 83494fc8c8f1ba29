#pragma once

#include <QDialog>
#include <functional>

class QPushButton;

// The small window with one Quit button that halts an export while its rows are written.
// It stands in for the batch's stop window until that one exists; both are "frmStop" with
// a "cmdStop" button, so either can serve.
class ExportStopWindow : public QDialog {
    Q_OBJECT
public:
    // `stop` runs when the button or Esc is pressed, after which the window closes.
    explicit ExportStopWindow(std::function<void()> stop);

    QPushButton* cmdStop;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> stop_;
};
