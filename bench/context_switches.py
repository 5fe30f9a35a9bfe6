#!/usr/bin/env python3
"""Context switches per second of a process, all its threads, over a run.

    context_switches.py PID SECONDS [SUFFIX]

Samples every thread's voluntary and involuntary switches twice a second, so
that a thread that ends during the run (an idle pool thread) keeps what it
counted; a thread that starts during the run counts from 0. Prints
"wakeups-per-second<SUFFIX> X".
"""

import glob
import sys
import time

FIELDS = ("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")


def sample(pid):
    counts = {}
    for path in glob.glob("/proc/%s/task/*/status" % pid):
        try:
            with open(path) as status:
                counts[path] = sum(int(line.split()[1]) for line in status
                                   if line.startswith(FIELDS))
        except OSError:
            pass  # the thread ended meanwhile
    return counts


def main():
    pid, seconds = sys.argv[1], float(sys.argv[2])
    suffix = sys.argv[3] if len(sys.argv) > 3 else ""
    first = sample(pid)
    last = dict(first)
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        time.sleep(0.5)
        last.update(sample(pid))
    elapsed = time.monotonic() - start
    switches = sum(count - first.get(path, 0) for path, count in last.items())
    print("wakeups-per-second%s %.2f" % (suffix, switches / elapsed))


if __name__ == "__main__":
    main()
