#include "app/ui/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
// The translator lives with the application object, found again by its name.
const QString TranslatorName = QStringLiteral("qtOwnTexts");
} // namespace

bool followQtLanguage(const QString& languageCode)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (auto* current = app->findChild<QTranslator*>(TranslatorName, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    if (languageCode != QLatin1String("IT"))
        return true;
    // "qt_it" gathers the translations of every Qt module the program uses.
    auto* translator = new QTranslator(app);
    translator->setObjectName(TranslatorName);
    if (!translator->load(QStringLiteral("qt_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
