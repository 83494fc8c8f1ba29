#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QWidget;

// The help window: the help page of the current language, at its contents or at the
// topic of a window's context number.
class HelpViewer {
public:
    explicit HelpViewer(QWidget* owner);
    ~HelpViewer();
    void showContents();
    void showTopic(int contextId);

private:
    void open(const QString& anchor);
    QWidget* owner_;
    QPointer<QDialog> window_;
};
