#pragma once

// The simulator's socket protocol: a Unix stream socket, one request per
// line, one reply line per request ("OK ..." or "ERR <status>"); LOG and
// DEVICES reply "OK <n>" followed by n lines. Texts travel percent-encoded,
// so that no blank of a description is lost.
//
//   LIST                      -> OK <count>
//   TEXT <index> DESC|SERIAL  -> OK <text>
//   OPEN DESC|SERIAL <text>   -> OK <handle>
//   CLOSE <h>                 -> OK
//   QUEUE <h>                 -> OK <bytes>
//   LATENCY <h> <ms>          -> OK
//   SETBITMODE <h> <mask> <mode> -> OK
//   GETBITMODE <h>            -> OK <pins>
//   COMPORT <h>               -> OK <number>
//   RESET <h>                 -> OK
//   EEREAD <h>                -> OK <record>      (record_to_text)
//   EEPROGRAM <h> <record>    -> OK
//   PORTPATH <number>         -> OK <path>
//
// Control requests (device = its place in the simulator's own list, plugged
// or not; meter = 1 or 2):
//
//   UNPLUG <device> | REPLUG <device>
//   SILENCE <device> <meter> | RESUME <device> <meter>
//   SOURCE <device> <meter> <source>
//   STATE <device>            -> OK <Name=value ...>
//   DEVICES                   -> OK <n>, then one STATE line per device
//   LOG                       -> OK <n>, then one line per D2XX call
//   CLEARLOG                  -> OK
//
// Handles opened by a connection are closed when it goes away.

namespace sim_protocol {

constexpr const char* text_kind(bool serial) {
    return serial ? "SERIAL" : "DESC";
}

} // namespace sim_protocol
