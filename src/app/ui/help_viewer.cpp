#include "app/ui/help_viewer.h"

#include "app/program_state.h"

#include <QDialog>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpViewer::HelpViewer(QWidget* owner) : owner_(owner) {}

HelpViewer::~HelpViewer() = default;

void HelpViewer::showContents() { open(QStringLiteral("contents")); }

void HelpViewer::showTopic(int contextId) { open(QString::number(contextId)); }

void HelpViewer::open(const QString& anchor)
{
    if (!window_) {
        // A window of its own, not owned: it stays usable beside the modal dialogs.
        window_ = new QDialog(owner_, Qt::Window);
        window_->setObjectName(QStringLiteral("HelpWindow"));
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->resize(640, 560);
        browser_ = new QTextBrowser(window_);
        browser_->setObjectName(QStringLiteral("HelpBrowser"));
        browser_->setOpenExternalLinks(true);
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser_);
    }
    const QString file = programState().HelpFile;
    window_->setWindowTitle(QStringLiteral(" Vardel - Help"));
    if (QFileInfo::exists(file)) {
        QUrl url = QUrl::fromLocalFile(file);
        url.setFragment(anchor);
        browser_->setSource(url);
        browser_->scrollToAnchor(anchor);
    } else {
        browser_->setPlainText(QStringLiteral("Help file not found:\n") + file);
    }
    window_->show();
    window_->raise();
}
