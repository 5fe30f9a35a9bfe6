#pragma once

#include <QPixmap>

// The tool's own pictures, drawn at run time.

// The tool's sign: a switch that turns between meter lines 1 and 2,
// `size` square.
QPixmap logo_outil(int size);

// The interface: a box with its USB cable and its two meter lines.
QPixmap image_interface(int width, int height);

// A warning sign: an exclamation mark in a yellow triangle, `size` square.
QPixmap image_attention(int size);
