#include "acquisition/windows/program_environment.h"
#include "acquisition/windows/program_windows.h"
#include "platform/ui/guarded_application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/termination_signals.h"

int main(int argc, char** argv) {
    // On X11, a window drawn through shared memory waits for the server at
    // each flush: two waits a frame while the windows are shown. The small
    // parts that a frame repaints go as well through the connection.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    GuardedApplication app(argc, argv);
    // The caption of message and error boxes. Not the display name, which
    // Qt would append to every window title.
    message_box::setApplicationTitle(QStringLiteral("Dorvanel électrique"));
    // The window lives on in the tray when it is hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    const SystemClock clock;
    const StoredSecrets secrets;
    const ProgramEnvironment environment{clock, secrets, dossier_programme(),
                                         QApplication::arguments().mid(1)};
    Settings settings;
    Readings readings;
    ProgramWindows windows = createProgramWindows(settings, readings, environment);
    // A logout, a service manager or Ctrl+C ends the program as "Quitter".
    const TerminationSignals termination([&windows] { windows.Form1->fin_par_signal(); });
    windows.Form1->show();
    // The start-up runs when the shown window first takes the focus.
    windows.Form1->activateWindow();
    return app.exec();
}
