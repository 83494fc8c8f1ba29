#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class ShellService;
class DialogService;

// The About box: name, version, platform, the tag library's credit, the maker's home page
// and the two sibling programs' pages. Its links always open web pages, never a program.
class TechCre : public QDialog {
    Q_OBJECT
public:
    TechCre(ShellService& shell, DialogService& dialogs, const QPixmap& logo, QWidget* parent = nullptr);

    static constexpr QSize DesignSize{526, 301};
    static constexpr int HelpContextId = 126;

    // F1 opens this window's help topic.
    std::function<void(int helpContextId)> showHelp;

    QFrame* FraLeft;
    QLabel* ImgLogo;
    QLabel* LabName;
    QLabel* LabVers;
    QLabel* LabPlatf;
    QLabel* LabOcx;
    QLabel* LabHome;
    QLabel* LabInt;
    QPushButton* Cmdok;
    QFrame* PicAds;
    QLabel* LabAud;
    QLabel* Image1;
    QLabel* LabMid;
    QLabel* Image2;
    QLabel* LabMid2;

    void LabInt_Click();
    void converter_Click();
    void jukebox_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ShellService& shell_;
    DialogService& dialogs_;
};
