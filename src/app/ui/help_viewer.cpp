#include "app/ui/help_viewer.h"

#include "common/message_catalogue.h"
#include "common/program_state.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QTextBrowser* browserOf(QDialog& window) { return window.findChild<QTextBrowser*>(QStringLiteral("HelpBrowser")); }

// The page of the current language at `anchor`, and the title in that language.
void showPage(QDialog& window, const QString& anchor)
{
    QTextBrowser* browser = browserOf(window);
    const QString file = programState().HelpFile;
    window.setWindowTitle(QStringLiteral(" Vardel - ") + Get_Message(350, QStringLiteral("Help")));
    if (QFileInfo::exists(file)) {
        QUrl url = QUrl::fromLocalFile(file);
        url.setFragment(anchor);
        browser->setSource(url);
        browser->scrollToAnchor(anchor);
    } else {
        browser->setPlainText(Get_Message(21320, QStringLiteral("Help file not found:")) + u'\n' + file);
    }
}

// After a change of language an open help window shows the same topic in the new one.
class HelpWindow : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void changeEvent(QEvent* event) override
    {
        QDialog::changeEvent(event);
        if (event->type() != QEvent::LanguageChange || !isVisible())
            return;
        const QTextBrowser* browser = browserOf(*this);
        if (browser && browser->source().toLocalFile() != programState().HelpFile) {
            const QString anchor = browser->source().fragment();
            showPage(*this, anchor.isEmpty() ? QStringLiteral("contents") : anchor);
        }
    }
};
} // namespace

HelpViewer::HelpViewer(QWidget* owner) : owner_(owner) {}

HelpViewer::~HelpViewer() = default;

void HelpViewer::showContents() { open(QStringLiteral("contents")); }

void HelpViewer::showTopic(int contextId) { open(QString::number(contextId)); }

void HelpViewer::open(const QString& anchor)
{
    // Opened from a modal dialog, the help window belongs to that dialog: a window
    // outside it could be seen but not scrolled or clicked while the dialog is open.
    // It closes with the dialog and is made again the next time.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal && modal != window_ ? modal : owner_;
    if (window_ && window_->parentWidget() != owner) {
        const bool wasVisible = window_->isVisible();
        window_->setParent(owner, Qt::Window);
        if (wasVisible)
            window_->show();
    }
    if (!window_) {
        window_ = new HelpWindow(owner, Qt::Window);
        window_->setObjectName(QStringLiteral("HelpWindow"));
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->resize(640, 560);
        auto* browser = new QTextBrowser(window_);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        browser->setOpenExternalLinks(true);
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
    }
    showPage(*window_, anchor);
    window_->show();
    window_->raise();
}
