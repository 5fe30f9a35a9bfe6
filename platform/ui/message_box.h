#pragma once

#include <QString>

#include <functional>

// Every box of the programs goes through here, so that tests can answer
// them. A box is modal for the user, yet opens no event loop of its own: it
// is shown once the handler that raised it has returned, so that timers,
// packets and exchanges go on while it waits for its click. Its text is cut
// to fit the screen.
namespace message_box {

enum class Kind {
    Plain,   // notice with an OK button
    Warning, // warning icon, OK button
    Error,   // the error box of an error that escaped an event handler
};

struct Box {
    Kind kind;
    QString caption;
    QString text;
};

using Handler = std::function<void(const Box&)>;

// The caption of boxes shown without one. It is not the application's
// display name, which the desktop would append to every window title.
void setApplicationTitle(const QString& title);

// Shows a box; an empty caption is the application title. While a box with
// the same text waits or is open, the same box is not opened again, so that
// a timer that fails every second does not pile boxes up.
void show(Kind kind, const QString& text, const QString& caption = QString());

inline void plain(const QString& text) {
    show(Kind::Plain, text);
}

// Replaces how boxes are shown (tests record them): the handler is called at
// once with the whole text. Returns the previous handler; an empty handler
// restores the QMessageBox.
Handler setHandler(Handler handler);

} // namespace message_box
