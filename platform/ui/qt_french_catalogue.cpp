/*
 * Loads Qt's own French catalogue from Qt's translations folder into the application, or reports
 * on standard error that it is not there.
 */
#include "platform/ui/qt_french_catalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstdio>

QtFrenchCatalogue::QtFrenchCatalogue(QCoreApplication& application) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The locale form of load looks in that folder for a file named from "qt", the "_" prefix and
    // the French locale's names.
    if (translator_.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qt"),
                         QStringLiteral("_"), folder))
        application.installTranslator(&translator_);
    else
        std::fprintf(stderr,
                     "Traductions françaises de Qt absentes de %s : les textes de Qt "
                     "restent en anglais\n",
                     qPrintable(folder));
}
