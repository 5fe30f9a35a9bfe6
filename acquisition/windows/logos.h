#pragma once

#include <QIcon>
#include <QPixmap>

// The program's own pictures, drawn at run time.

// The logo of the about box: a meter face with a lightning bolt, `size` square.
QPixmap programLogo(int size);

// The tray icon: the lightning bolt on a small round badge.
QIcon trayIconPicture();
