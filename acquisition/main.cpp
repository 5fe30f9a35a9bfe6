/*
 * Starts the acquisition program: titles the message boxes, builds the settings and readings,
 * creates the windows, shows Form1 and runs the event loop.
 */
#include "acquisition/program_windows.h"
#include "platform/message_box.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    message_box::setApplicationTitle(QStringLiteral("Dorvanel électrique"));
    Settings settings;
    Readings readings;
    ProgramWindows windows = createProgramWindows(settings, readings);
    windows.Form1->show();
    return app.exec();
}
