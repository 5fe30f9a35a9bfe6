#include "acquisition/program_windows.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Dorvanel électrique"));
    Settings settings;
    Readings readings;
    ProgramWindows windows = createProgramWindows(settings, readings);
    windows.Form1->show();
    return app.exec();
}
