#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

// The language dialog: English or Italian.
class TechLan : public QDialog {
    Q_OBJECT
public:
    explicit TechLan(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Image1;
    QLabel* Image2;
    QPushButton* cmdEN;
    QPushButton* cmdIT;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;
};

// Asks for the interface language, stores it and forms the help file names.
// `runModal` shows the dialog (tests answer it).
void Choose_Language(const std::function<int(QDialog&)>& runModal);
