#!/usr/bin/env python3
"""Time from a frame's last byte to the read that hands it to the decoder.

    decode_latency.py SIMULATOR_TRACES PROGRAM_TRACES

Both are files that `strace -ttt -xx` wrote: the simulator's writes to its
pseudo-terminals (-P /dev/ptmx), and the program's reads and ioctls on its
COM port's device (-P /dev/pts/N), one file or several (-ff). Each frame
ends with ETX. The ETXs written are matched, in order, with the ETXs the
program reads; those still unread when the program flushes its input (the
port opening again after a meter switch) were never meant to reach it. The
first packet after each opening is dropped by the decoder on a USB
interface, undecoded: its ETX is matched but not counted. Prints the median
and the maximum in milliseconds, and how many frames.
"""

import re
import statistics
import sys

ETX = b"\x03"
DROPPED_AFTER_OPENING = 1
CALL = re.compile(
    r'^(?:\d+ +)?(?P<time>\d+\.\d+) (?P<call>write|read|ioctl)\((?P<fd>\d+), '
    r'(?P<rest>.*)$')
DATA = re.compile(r'^"(?P<data>(?:\\x[0-9a-f]{2})*)"')


def data_of(rest):
    match = DATA.match(rest)
    if not match:
        return b""
    return bytes.fromhex(match.group("data").replace("\\x", ""))


def events(paths, kind):
    for path in paths:
        with open(path, encoding="ascii", errors="replace") as trace:
            for line in trace:
                match = CALL.match(line)
                if not match:
                    continue
                time = float(match.group("time"))
                call, rest = match.group("call"), match.group("rest")
                if call == "ioctl" and "TCFLSH" in rest:
                    yield time, "flush", 0
                elif call in ("read", "write") and not rest.endswith("= -1"):
                    count = data_of(rest).count(ETX)
                    if count:
                        yield time, kind, count


def main():
    simulator, program = sys.argv[1].split(","), sys.argv[2].split(",")
    timeline = sorted(list(events(simulator, "written")) + list(events(program, "read")))
    waiting, latencies, dropped = [], [], 0
    for time, kind, count in timeline:
        if kind == "written":
            waiting.extend([time] * count)
        elif kind == "flush":
            waiting.clear()
            dropped = DROPPED_AFTER_OPENING
        else:
            for _ in range(count):
                if not waiting:
                    continue
                written = waiting.pop(0)
                if dropped:
                    dropped -= 1
                else:
                    latencies.append(time - written)
    if not latencies:
        print("decode-latency-ms-median none (no frame read)")
        print("decode-latency-ms-max none")
        return
    print("decode-latency-ms-median %.1f" % (1000 * statistics.median(latencies)))
    print("decode-latency-ms-max %.1f" % (1000 * max(latencies)))
    print("decode-latency-frames %d" % len(latencies))


if __name__ == "__main__":
    main()
