#include "mode_tool/tool_windows.h"
#include "platform/ui/guarded_application.h"
#include "platform/ui/message_box.h"

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    message_box::setApplicationTitle(QStringLiteral("Quilbrane"));
    const quilbrane::FenetresOutil fenetres = quilbrane::creer_fenetres();
    fenetres.Form1->show();
    // The start-up runs when the shown window first takes the focus.
    fenetres.Form1->activateWindow();
    return app.exec();
}
