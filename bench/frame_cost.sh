#!/usr/bin/env bash
# What a frame costs in a Release build, one figure a line:
#   historic N           instructions per historic HC frame (170 bytes), graphs window hidden
#   standard N           instructions per standard frame (864 bytes), graphs window hidden
#   chart N              instructions a chart sample adds when the graphs window is shown
#   historic-in-pieces N instructions per historic HC frame handed on in two-byte
#                        pieces, as the interface hands on 16 ms of a 1200-baud line
#   cpu-percent X        share of one core (utime + stime) that Dorvanel takes while
#                        reading two simulated meters at real speed
#   wakeups-per-second X its context switches (voluntary and involuntary, all its
#                        threads) per second over that run
#   resident-start-kb N  its resident memory once reading has started,
#   resident-end-kb N    and at the end of the run
#   program-per-frame N  instructions of the whole Dorvanel process per frame decoded,
#                        under callgrind, reading the two meters at real speed after
#                        warm-up, graphs window hidden
# Instructions of the frame lines are counted by callgrind around the frames only,
# after warm-up.
#
# Options: -d SECONDS  length of the reading run (default 600; shorter to try it)
#          -p SECONDS  length of the callgrind reading run (default 120)
#          -b DIR      Release build folder (default build-rel)
#          -f DIR      folder of the sample frames (default ../shared/frames)
set -euo pipefail
cd "$(dirname "$0")/.."

duration=600
program_duration=120
build=build-rel
frames_dir=../shared/frames
while getopts "d:p:b:f:" option; do
  case $option in
  d) duration=$OPTARG ;;
  p) program_duration=$OPTARG ;;
  b) build=$OPTARG ;;
  f) frames_dir=$OPTARG ;;
  *)
    echo "usage: $0 [-d SECONDS] [-p SECONDS] [-b BUILD_DIR] [-f FRAMES_DIR]" >&2
    exit 2
    ;;
  esac
done

historic_frame=$frames_dir/h02_hc_mono_pyteleinfo_valid_frame.bin
standard_frame=$frames_dir/s02_hc_mono_goteleinfo_rawframe.bin
for f in "$historic_frame" "$standard_frame"; do
  [ -r "$f" ] || { echo "missing frame file $f" >&2; exit 1; }
done

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${JOBS:-4}" --target frame_cost Dorvanel ticsim >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Instructions per frame: the total of the collected part over the frames.
per_frame() {
  local count=50
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/callgrind.out" \
    "$build/bench/frame_cost" "$1" "$count" "${@:2}" >/dev/null 2>&1
  local total
  total=$(sed -n 's/^totals: *//p' "$work/callgrind.out")
  echo $((total / count))
}

historic=$(per_frame "$historic_frame")
echo "historic $historic"
echo "standard $(per_frame "$standard_frame")"
echo "chart $(($(per_frame "$historic_frame" --shown) - historic))"
echo "historic-in-pieces $(per_frame "$historic_frame" --piece 2)"

# Two meters on a simulated USB interface, meter 1 historic (1200 baud) and
# meter 2 standard (9600 baud), read as the program does after "start".
printf '%s\r\n' \
  '[CONFIG_PRG]' \
  'PERIODE_ENR=0' \
  'MODE_INTERFACE=1' \
  'MODE_TIC_cpt1=0' \
  'MODE_TIC_cpt2=1' \
  "REPERTOIR_ENR=$work" >"$work/teleinfo_cfg.ini"

# Starts a simulator and Dorvanel reading from it, the program behind the
# given command prefix; sets `program` and `simulator`.
start_reading() {
  rm -f "$work/ticsim.sock"
  "$build/bin/ticsim" --socket "$work/ticsim.sock" --device usb \
    --meter1 historic-hc --meter2 standard-base >>"$work/ticsim.log" 2>&1 &
  simulator=$!
  pids+=("$simulator")
  for _ in $(seq 50); do
    [ -S "$work/ticsim.sock" ] && break
    sleep 0.1
  done
  D2XX_SIM="$work/ticsim.sock" DORVANEL_PROGRAM_FOLDER="$work" QT_QPA_PLATFORM=offscreen \
    "$@" "$build/bin/Dorvanel" start >>"$work/dorvanel.log" 2>&1 &
  program=$!
  pids+=("$program")
}

stop_reading() {
  kill "$program" "$simulator" 2>/dev/null || true
  wait "$program" "$simulator" 2>/dev/null || true
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$program/status"; }
context_switches() {
  cat /proc/"$program"/task/*/status |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ { n += $2 } END { print n }'
}

start_reading
sleep 15 # start-up, interface scan and the first meter switch
start_ticks=$(cpu_ticks)
start_switches=$(context_switches)
start_resident=$(resident_kb)
start_time=$(date +%s.%N)
sleep "$duration"
end_ticks=$(cpu_ticks)
end_switches=$(context_switches)
end_resident=$(resident_kb)
end_time=$(date +%s.%N)
awk -v ticks=$((end_ticks - start_ticks)) -v hz="$(getconf CLK_TCK)" \
  -v switches=$((end_switches - start_switches)) -v from="$start_time" -v to="$end_time" \
  'BEGIN {
    printf "cpu-percent %.3f\n", 100 * ticks / hz / (to - from)
    printf "wakeups-per-second %.2f\n", switches / (to - from)
  }'
echo "resident-start-kb $start_resident"
echo "resident-end-kb $end_resident"
stop_reading

# The whole program under callgrind: instrumented from the end of the warm-up
# on, its instructions divided by the packets it decoded meanwhile (the calls
# of the frame-kind rule, which runs once for every packet not dropped).
start_reading valgrind --tool=callgrind --instr-atstart=no \
  --callgrind-out-file="$work/program.out"
sleep 60 # start-up under callgrind is slow
callgrind_control -i on "$program" >/dev/null
sleep "$program_duration"
callgrind_control -d "$program" >/dev/null
stop_reading
awk '
  match($0, /^c?fn=\([0-9]+\)/) {
    id = substr($0, RSTART, RLENGTH); sub(/^c?fn=/, "", id)
    name = substr($0, RSTART + RLENGTH + 1)
    if (name != "") names[id] = name
    callee = /^cfn=/ ? names[id] : ""
    next
  }
  /^calls=/ && callee ~ /decoding_gates::frameKind\(/ { split($1, c, "="); frames += c[2] }
  /^totals:/ { total += $2 }
  END { if (frames > 0) printf "program-per-frame %d\n", total / frames
        else print "program-per-frame none (no packet decoded)" }
' "$work"/program.out.*
