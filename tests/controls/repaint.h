#pragma once

#include "controls/buffered_control.h"

// Whether `change` leaves the control's image out of date: the image, brought
// up to date first, renders again when it is read after the change.
template <typename Change> bool outdates(BufferedControl& control, Change&& change) {
    control.image();
    const int before = control.renderCount();
    change();
    control.image();
    return control.renderCount() > before;
}
