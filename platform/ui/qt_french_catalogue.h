#pragma once

#include <QTranslator>

class QCoreApplication;

// Qt's own texts (dialog buttons, the folder chooser) in French, whatever
// the user's language: Qt's French catalogue from its translations folder,
// installed in the application while this object lives. A missing catalogue
// is said on the standard error, and Qt's texts stay English.
class QtFrenchCatalogue {
public:
    explicit QtFrenchCatalogue(QCoreApplication& application);

private:
    QTranslator translator_;
};
