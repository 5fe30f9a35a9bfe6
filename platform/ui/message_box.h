#pragma once

#include "platform/base/clock.h"

#include <QDateTime>
#include <QString>

class QWidget;

#include <functional>
#include <optional>

// Every box of the programs goes through here, so that tests can answer
// them. A box keeps the user's input from its owner, the main window, yet
// opens no event loop of its own: it is shown once the handler that raised
// it has returned, so that timers, packets and exchanges go on while it
// waits for its click. Boxes open cascaded, each takes its own clicks and
// they close in any order. Its text is cut to fit the screen.
namespace message_box {

enum class Kind {
    Plain,   // notice with an OK button
    Warning, // warning icon, OK button
    Error,   // the error box of an error that escaped an event handler
};

// The paths by which the program reaches something outside it. Each has at
// most one box open: its failures while the box is open update that box.
enum class Road {
    Mail,          // the alert mails
    Cosm,          // the Cosm uploads
    Bdpv,          // the daily BDPV upload
    SerialPort,    // the interface's serial port
    RecordFiles,   // the record, production and yearly files
    SettingsSaves, // the saves of the settings dialogs
    Count,         // the number of roads, not a road
};

struct Box {
    Kind kind = Kind::Plain;
    QString caption;
    // The whole text shown.
    QString text;
    // The box's road; nothing for a box without one.
    std::optional<Road> road;
    // Failures of the road since its box opened.
    int failures = 1;
    // The latest failure's own text.
    QString latest;
    // "Rétabli à HH:MM" once the road has worked again since its latest
    // failure, else empty.
    QString recovery;
    // The road's box was already open and only its text changed.
    bool update = false;
};

using Handler = std::function<void(const Box&)>;

// The caption of boxes shown without one. It is not the application's
// display name, which the desktop would append to every window title.
void setApplicationTitle(const QString& title);

// The window that the boxes belong to and keep the user's input from; the
// boxes shown before belong to none.
void setOwner(QWidget* window);

// The clock of the times that road boxes tell; without one, the system's.
// The clock must outlive every box.
void setClock(const Clock* clock);

// Shows a box; an empty caption is the application title. While a box with
// the same text waits or is open, the same box is not opened again, so that
// a timer that fails every second does not pile boxes up.
void show(Kind kind, const QString& text, const QString& caption = QString());

inline void plain(const QString& text) {
    show(Kind::Plain, text);
}

// A failure of the road. Without a box of the road open, a box opens as
// show() would; else that box shows this failure's text, then, from the
// second failure on, how many there were since it opened and the times of
// the first and the last.
void failed(Road road, Kind kind, const QString& text, const QString& caption = QString());

inline void failed(Road road, const QString& text) {
    failed(road, Kind::Error, text);
}

// The road worked: its open box, if any, tells since when, until the next
// failure.
void recovered(Road road);

// Runs one use of the road: an error it throws (a std::exception) is the
// road's failure, with the error's text; else the road worked. Returns
// whether it worked.
bool runOnRoad(Road road, const std::function<void()>& use);

// Closes the road's box as the user's click would (the recorded boxes of
// tests have no button): its next failure opens a new box.
void close(Road road);

// Replaces how boxes are shown (tests record them): the handler is called at
// once with the whole text, for a road's box each time it opens or changes.
// Returns the previous handler; an empty handler restores the QMessageBox.
// The road boxes open until then are forgotten.
Handler setHandler(Handler handler);

} // namespace message_box
