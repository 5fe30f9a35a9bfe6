#pragma once

#include <QString>

#include <functional>

namespace controls {

// Shows a message in a plain box captioned with the application title, one OK
// button. Tests replace the box by a recorder with setMessageHook.
void ShowMessage(const QString& text);

using MessageHook = std::function<void(const QString& text)>;
// An empty hook puts the box back.
void setMessageHook(MessageHook hook);

} // namespace controls
