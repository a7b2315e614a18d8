/*
 * Switches the default locale to Czech and loads Qt's own Czech texts into the application, at
 * most one translator per application object.
 */
#include "platform/win/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vx::win {

void useCzechLocale()
{
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
}

bool installQtTranslation()
{
    useCzechLocale();
    QCoreApplication* app = QCoreApplication::instance();
    const QString name = QStringLiteral("vxQtTranslation");
    if (!app)
        return false;
    // The named child marks an earlier success.
    if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(name);
    if (!translator->load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A failed translator must not stay as a child, or the next call would find it and report
        // success.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace vx::win
