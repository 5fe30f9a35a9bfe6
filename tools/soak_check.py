#!/usr/bin/env python3
"""Helpers of tools/soak.sh.

  soak_check.py noise FILE
      writes a loop of meter-1 tele-information for the simulator: valid
      historic off-peak frames (the simulated meter's address, a growing
      index) among frames with a wrong check character, frames cut short
      and random bytes.

  soak_check.py check --records DIR --events FILE --memory FILE --period S
      checks what the soak left and prints each finding; exits 1 when one
      fails.

The events file holds one line per disruption, "START END KIND DETAIL"
(seconds since the epoch), KIND one of run, unplug, noise, silence,
disk-full, kill, crash. The memory file holds "TIME PID VmRSS-kB" lines.
"""

import argparse
import csv
import os
import random
import re
import sys
from datetime import datetime

STX, ETX, LF, CR, SP = b"\x02", b"\x03", b"\n", b"\r", b" "
METER1_ADDRESS = b"021762000001"
VERSION_LINE = "Dorvanel V 1.43J"
# A day's file, and the files that continue it when its rows change form.
RECORD_FILE = re.compile(r"^teleinfo\d{4}-\d\d-\d\d(-\d+)?\.csv$")
ROW_DATE = re.compile(r"^\d\d/\d\d/\d{4}$")
ROW_TIME = re.compile(r"^\d\d:\d\d:\d\d$")


def historic_group(label, data, damaged=False):
    summed = label + SP + data
    check = (sum(summed) & 0x3F) + 0x20
    if damaged:
        check = (check - 0x20 + 1) % 0x40 + 0x20
    return LF + summed + SP + bytes([check]) + CR


def historic_frame(index_wh, power, damaged_group=None):
    groups = [
        (b"ADCO", METER1_ADDRESS),
        (b"OPTARIF", b"HC.."),
        (b"ISOUSC", b"30"),
        (b"HCHC", b"001234567"),
        (b"HCHP", b"%09d" % index_wh),
        (b"PTEC", b"HP.."),
        (b"IINST", b"%03d" % ((power + 229) // 230)),
        (b"IMAX", b"090"),
        (b"PAPP", b"%05d" % power),
        (b"HHPHC", b"A"),
        (b"MOTDETAT", b"000000"),
    ]
    body = b"".join(historic_group(label, data, i == damaged_group)
                    for i, (label, data) in enumerate(groups))
    return STX + body + ETX


def write_noise(path):
    chance = random.Random(19)
    out = bytearray()
    index_wh = 2400000
    for frame_number in range(200):
        index_wh += 7
        power = 600 + 30 * (frame_number % 20)
        kind = frame_number % 5
        if kind == 0:
            out += historic_frame(index_wh, power)
        elif kind == 1:
            out += historic_frame(index_wh, power, damaged_group=chance.randrange(11))
        elif kind == 2:
            frame = historic_frame(index_wh, power)
            out += frame[:chance.randrange(1, len(frame) - 1)]
        elif kind == 3:
            out += bytes(chance.randrange(256) for _ in range(chance.randrange(10, 120)))
        else:
            out += historic_frame(index_wh, power)
    with open(path, "wb") as file:
        file.write(out)


class Findings:
    def __init__(self):
        self.failed = False

    def ok(self, text):
        print("  ok    " + text)

    def fail(self, text):
        self.failed = True
        print("  FAIL  " + text)

    def note(self, text):
        print("  note  " + text)


def clock(seconds):
    return datetime.fromtimestamp(seconds).strftime("%H:%M:%S")


def read_events(path):
    events = []
    with open(path) as file:
        for line in file:
            start, end, kind, *detail = line.split()
            events.append((float(start), float(end), kind, " ".join(detail)))
    return events


def meter2_start(columns):
    """Place of meter 2's first column: its labels end with "2" or " cpt2"
    (single-phase meters, as the soak sets them)."""
    for place, label in enumerate(columns[2:], start=2):
        if label.endswith("2") or label.endswith(" cpt2") or "2(" in label:
            return place
    return len(columns)


def read_record_file(path, findings):
    """Rows of one record file as (time, meter-1 part, meter-2 part)."""
    with open(path, "rb") as file:
        content = file.read()
    name = os.path.basename(path)
    if not content.endswith(b"\r\n"):
        findings.fail(f"{name}: the last line is cut short (no CR LF at its end)")
    lines = content.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    whole = True
    for number, line in enumerate(lines, start=1):
        if b"\r" in line or b"\n" in line:
            findings.fail(f"{name} line {number}: a lone CR or LF inside the line (torn row)")
            whole = False
    texts = [line.decode("cp1252", errors="replace") for line in lines]
    if len(texts) < 3 or texts[0] != VERSION_LINE or not texts[2].startswith("date,hh:mm:ss,"):
        findings.fail(f"{name}: the header lines are not the version, identity and column lines")
        return []
    columns = next(csv.reader([texts[2]]))
    split = meter2_start(columns)
    file_date = re.search(r"(\d{4})-(\d\d)-(\d\d)", name)
    rows = []
    last = None
    for number, text in enumerate(texts[3:], start=4):
        if text in texts[:3]:
            findings.fail(f"{name} line {number}: a header line again")
            whole = False
            continue
        fields = next(csv.reader([text]))
        if len(fields) != len(columns):
            findings.fail(f"{name} line {number}: {len(fields)} fields for {len(columns)} columns:"
                          f" {text!r}")
            whole = False
            continue
        if not ROW_DATE.match(fields[0]) or not ROW_TIME.match(fields[1]):
            findings.fail(f"{name} line {number}: no date and time at its start: {text!r}")
            whole = False
            continue
        day, month, year = fields[0].split("/")
        if file_date and (year, month, day) != file_date.groups():
            findings.fail(f"{name} line {number}: a row of another day: {text!r}")
            whole = False
        stamp = datetime.strptime(fields[0] + " " + fields[1], "%d/%m/%Y %H:%M:%S").timestamp()
        if last is not None and stamp <= last[0]:
            what = "the same row twice" if text == last[1] else "a row not after the previous one"
            findings.fail(f"{name} line {number}: {what}: {text!r}")
            whole = False
        last = (stamp, text)
        rows.append((stamp, tuple(fields[2:split]), tuple(fields[split:])))
    if whole:
        findings.ok(f"{name}: {len(rows)} rows, every one whole with its {len(columns)} fields,"
                    " in time order, none twice")
    return rows


def read_records(folder, findings):
    rows = []
    names = sorted(os.listdir(folder))
    for name in names:
        if name.startswith(".") and ".csv." in name:
            findings.note(f"a temporary file {name} was left in the record folder")
    record_files = [name for name in names if RECORD_FILE.match(name)]
    if not record_files:
        findings.fail("no record file in " + folder)
    for name in record_files:
        rows += read_record_file(os.path.join(folder, name), findings)
    rows.sort()
    return rows


# Windows in which rows may be missing, and why: while the interface is
# unplugged reading stops, and with it the record timer, which starts again
# with reading once the interface is back (first row one period later);
# the program's first row comes one period after its first start;
# while the program is killed nothing records, and the restarted program's
# first row comes one period after its automatic start; while the record
# disk is full a row that does not fit is refused whole. Each window ends
# when the first row is due again.
def excusing_windows(events, period):
    windows = []
    for start, end, kind, detail in events:
        if kind == "run":
            windows.append((start, start + period + 8, "start"))
        elif kind in ("unplug", "kill", "crash"):
            windows.append((start, end + period + 8, kind))
        elif kind == "disk-full":
            windows.append((start, end + 1.5 * period, kind))
    return windows


def check_gaps(rows, events, period, findings):
    run = next(event for event in events if event[2] == "run")
    windows = excusing_windows(events, period)
    slack = 1.5 * period
    stamps = [run[0]] + [row[0] for row in rows] + [run[1]]
    missing = 0
    refused_full = 0
    for before, after in zip(stamps, stamps[1:]):
        if after - before <= slack:
            continue
        covering = [w for w in windows if before >= w[0] - slack and after <= w[1]]
        if covering:
            if any(w[2] == "disk-full" for w in covering):
                refused_full += round((after - before) / period) - 1
            continue
        missing += 1
        findings.fail(f"rows missing between {clock(before)} and {clock(after)}"
                      f" ({after - before:.0f} s), outside the unplugged, killed and full-disk"
                      " windows")
    if missing == 0:
        findings.ok(f"no row missing outside the unplugged, killed and full-disk windows"
                    f" ({len(rows)} rows, one every {period} s)")
    full_windows = sum(1 for event in events if event[2] == "disk-full")
    if full_windows:
        findings.note(f"rows refused while the record disk was full: about {refused_full} in"
                      f" {full_windows} window(s) (a row that still fits in the file's last"
                      " allocated page is written)")


# A meter selected this long without a frame is found without frames; it is
# then tried again for 10 s at a time, at most once a minute.
FRAMELESS_AFTER = 30
NEXT_TRY_WITHIN = 60 + 10


def check_resumed(rows, events, period, findings):
    for start, end, kind, detail in events:
        if kind in ("run", "crash"):
            continue
        # A restarted reading writes its first row one period after it
        # starts (a second or two after the end), then one every period. A
        # meter silent long enough to be found without frames is read again
        # at its next try.
        deadline = 2 * period + 8
        if kind == "silence" and end - start >= FRAMELESS_AFTER:
            deadline += NEXT_TRY_WITHIN
        after = [row for row in rows if row[0] > end]
        fresh = [False, False]
        for previous, row in zip(after, after[1:]):
            if row[0] > end + deadline:
                break
            fresh[0] |= row[1] != previous[1]
            fresh[1] |= row[2] != previous[2]
        what = f"{kind} {detail} {clock(start)}-{clock(end)}".replace("  ", " ")
        if all(fresh):
            findings.ok(f"reading resumed after {what}: both meters' readings change in the"
                        f" rows of the next {deadline:.0f} s")
        else:
            stale = " and ".join(f"meter {n + 1}" for n in range(2) if not fresh[n])
            findings.fail(f"reading stuck after {what}: no new readings of {stale} in the rows"
                          f" of the next {deadline:.0f} s")


def check_crashes(events, findings):
    crashes = [event for event in events if event[2] == "crash"]
    kills = sum(1 for event in events if event[2] == "kill")
    for start, end, kind, detail in crashes:
        findings.fail(f"the program ended by itself at {clock(start)} ({detail})")
    if not crashes:
        findings.ok(f"the program never ended by itself (only the {kills} kill(s) of the soak)")


# Resident memory of each program run, from 30 s after its start (start-up,
# first frames, first row): a clear growth is more than 20 % and 5 MB
# between the medians of its first and last quarters.
def check_memory(path, findings):
    runs = {}
    with open(path) as file:
        for line in file:
            stamp, pid, kb = line.split()
            runs.setdefault(pid, []).append((float(stamp), int(kb)))
    for pid, samples in runs.items():
        settled = [kb for stamp, kb in samples if stamp >= samples[0][0] + 30]
        if len(settled) < 8:
            findings.note(f"program run {pid}: too short to judge its memory")
            continue
        quarter = len(settled) // 4
        first = sorted(settled[:quarter])[quarter // 2]
        last = sorted(settled[-quarter:])[quarter // 2]
        text = (f"program run {pid}: resident memory start {settled[0]} kB, end {settled[-1]} kB,"
                f" max {max(settled)} kB over {samples[-1][0] - samples[0][0]:.0f} s")
        if last - first > max(5120, first // 5):
            findings.fail(text + f" (grew from {first} to {last} kB)")
        else:
            findings.ok(text)


# The hanging servers held exchanges in their windows (else the program
# never met them), and answered those outside.
def check_exchanges(path, events, findings):
    windows = [(start, end) for start, end, kind, _ in events if kind == "hang"]
    held = answered = 0
    with open(path) as file:
        for line in file:
            stamp, _, how = line.split()
            if how == "held" and any(start <= float(stamp) <= end for start, end in windows):
                held += 1
            elif how == "answered":
                answered += 1
    text = (f"the hanging servers held {held} mail and upload exchange(s) in {len(windows)}"
            f" window(s) and answered {answered} outside")
    if held == 0:
        findings.fail(text)
    else:
        findings.ok(text)


def check(arguments):
    findings = Findings()
    events = read_events(arguments.events)
    print("Findings:")
    check_crashes(events, findings)
    rows = read_records(arguments.records, findings)
    check_gaps(rows, events, arguments.period, findings)
    check_resumed(rows, events, arguments.period, findings)
    check_memory(arguments.memory, findings)
    check_exchanges(arguments.exchanges, events, findings)
    return 1 if findings.failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    noise = commands.add_parser("noise")
    noise.add_argument("file")
    checking = commands.add_parser("check")
    checking.add_argument("--records", required=True)
    checking.add_argument("--events", required=True)
    checking.add_argument("--memory", required=True)
    checking.add_argument("--exchanges", required=True)
    checking.add_argument("--period", type=float, required=True)
    arguments = parser.parse_args()
    if arguments.command == "noise":
        write_noise(arguments.file)
        return 0
    return check(arguments)


if __name__ == "__main__":
    sys.exit(main())
