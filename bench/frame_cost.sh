#!/usr/bin/env bash
# What a frame costs in a Release build, one figure a line:
#   historic N           instructions per historic HC frame (170 bytes), graphs window hidden
#   standard N           instructions per standard frame (864 bytes), graphs window hidden
#   chart N              instructions a chart sample adds when the graphs window is shown
#   historic-in-pieces N instructions per historic HC frame handed on in two-byte
#                        pieces, as the interface hands on 16 ms of a 1200-baud line
#   cpu-percent X        share of one core (utime + stime) that Dorvanel takes while
#                        reading two simulated historic meters at real speed, its
#                        window reduced ("start")
#   wakeups-per-second X its context switches (voluntary and involuntary, all its
#                        threads) per second over that run
#   resident-start-kb N  its resident memory once reading has started,
#   resident-end-kb N    and at the end of the run
#   wakeups-per-second-shown X  the same with the main window and the graphs window
#                        shown, under Xvfb ("Lecture" and "Afficher graphiques"
#                        clicked)
#   decode-latency-ms-median X, decode-latency-ms-max X  time from a frame's last byte,
#                        as the simulator writes it, to the read that hands the frame
#                        to the decoder (strace on both, window reduced), over the
#                        reading run
#   program-per-frame N  instructions of the whole Dorvanel process per frame decoded,
#                        under callgrind, reading the two meters at real speed after
#                        warm-up, window reduced
#   program-per-frame-shown N  the same with both windows shown under Xvfb
# Instructions of the frame lines are counted by callgrind around the frames only,
# after warm-up.
#
# The three reading runs go side by side, then the two callgrind runs.
#
# Options: -d SECONDS  length of the reading runs (default 600; shorter to try it)
#          -p SECONDS  length of the callgrind reading runs (default 120)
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
for tool in valgrind callgrind_control strace Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "frame_cost: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
# Every process the runs start, so that an interrupted run leaves none.
touch "$work/pids"
cleanup() {
  xargs -r kill <"$work/pids" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
started() { echo "$@" >>"$work/pids"; }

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

# Two historic meters on a simulated USB interface, each run in a folder of
# its own, with a simulator of its own.
run_folder() {
  folder=$work/$1
  mkdir -p "$folder"
  printf '%s\r\n' \
    '[CONFIG_PRG]' \
    'PERIODE_ENR=0' \
    'MODE_INTERFACE=1' \
    'MODE_TIC_cpt1=0' \
    'MODE_TIC_cpt2=0' \
    "REPERTOIR_ENR=$folder" >"$folder/teleinfo_cfg.ini"
}

# Starts the run's simulator behind the given command prefix; sets
# `simulator` once its socket is there.
start_simulator() {
  "$@" "$build/bin/ticsim" --socket "$folder/ticsim.sock" --device usb \
    --meter1 historic-hc --meter2 historic-base >"$folder/ticsim.log" 2>&1 &
  simulator=$!
  started "$simulator"
  for _ in $(seq 100); do
    [ -S "$folder/ticsim.sock" ] && return
    sleep 0.1
  done
}

# Starts Dorvanel reading from the run's simulator, its window reduced
# ("start"), behind the given command prefix; sets `program`.
start_reduced() {
  D2XX_SIM="$folder/ticsim.sock" DORVANEL_PROGRAM_FOLDER="$folder" QT_QPA_PLATFORM=offscreen \
    "$@" "$build/bin/Dorvanel" start >>"$folder/dorvanel.log" 2>&1 &
  program=$!
  started "$program"
}

# Starts an X server of its own and Dorvanel on it behind the given command
# prefix, and clicks "Lecture" and "Afficher graphiques" once the main window
# is there (without a window manager it stands at the top left of the
# screen); sets `program` and `server`.
start_shown() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" \
    >/dev/null 2>&1 &
  server=$!
  started "$server"
  for _ in $(seq 100); do
    [ -s "$folder/display" ] && break
    sleep 0.1
  done
  export DISPLAY=:$(cat "$folder/display")
  D2XX_SIM="$folder/ticsim.sock" DORVANEL_PROGRAM_FOLDER="$folder" QT_QPA_PLATFORM=xcb \
    "$@" "$build/bin/Dorvanel" >>"$folder/dorvanel.log" 2>&1 &
  program=$!
  started "$program"
  local window=
  for _ in $(seq 1200); do
    window=$(xdotool search --name '^Dorvanel$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 5 # the start-up, under callgrind too
  xdotool mousemove --window "$window" 448 52 click 1  # Lecture
  sleep 5
  xdotool mousemove --window "$window" 448 158 click 1 # Afficher graphiques
}

# Ends a process started behind strace: the traced program first, so that
# strace writes its end and leaves.
end_traced() {
  pkill -P "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$program/status"; }

# The program's context switches per second over the reading run; with
# "cpu", its share of a core and its resident memory too.
measure() {
  local suffix=$1 with_cpu=$2
  local start_ticks start_resident start_time
  start_ticks=$(cpu_ticks)
  start_resident=$(resident_kb)
  start_time=$(date +%s.%N)
  python3 bench/context_switches.py "$program" "$duration" "$suffix"
  if [ "$with_cpu" = 1 ]; then
    awk -v ticks=$(($(cpu_ticks) - start_ticks)) -v hz="$(getconf CLK_TCK)" \
      -v from="$start_time" -v to="$(date +%s.%N)" \
      'BEGIN { printf "cpu-percent %.3f\n", 100 * ticks / hz / (to - from) }'
    echo "resident-start-kb $start_resident"
    echo "resident-end-kb $(resident_kb)"
  fi
}

reduced_run() {
  run_folder reduced
  start_simulator
  start_reduced
  sleep 15 # start-up, interface scan and the first meter switch
  measure "" 1 >"$folder/figures"
  kill "$program" "$simulator"
}

shown_run() {
  run_folder shown
  start_simulator
  start_shown
  sleep 10
  measure -shown 0 >"$folder/figures"
  kill "$program" "$simulator" "$server"
}

latency_run() {
  run_folder latency
  start_simulator strace -f --seccomp-bpf -e trace=write -P /dev/ptmx -ttt -xx -s 4096 \
    -o "$folder/simulator.trace"
  local device
  device=$(sed -n 's|.* on \(/dev/pts/[0-9]*\),.*|\1|p' "$folder/ticsim.log")
  start_reduced strace -f --seccomp-bpf -e trace=read,ioctl -P "$device" -ttt -xx -s 4096 \
    -o "$folder/program.trace"
  sleep $((15 + duration))
  end_traced "$program"
  end_traced "$simulator"
  python3 bench/decode_latency.py "$folder/simulator.trace" "$folder/program.trace" |
    grep -v frames >"$folder/figures"
}

reduced_run &
shown_run &
latency_run &
wait
cat "$work/reduced/figures" "$work/shown/figures" "$work/latency/figures"

# The whole program under callgrind: instrumented from the end of the warm-up
# on, its instructions divided by the packets it decoded meanwhile (the calls
# of the frame-kind rule, which runs once for every packet not dropped).
per_decoded_frame() {
  awk -v name="$1" '
    match($0, /^c?fn=\([0-9]+\)/) {
      id = substr($0, RSTART, RLENGTH); sub(/^c?fn=/, "", id)
      fn = substr($0, RSTART + RLENGTH + 1)
      if (fn != "") names[id] = fn
      callee = /^cfn=/ ? names[id] : ""
      next
    }
    /^calls=/ && callee ~ /decoding_gates::frameKind\(/ { split($1, c, "="); frames += c[2] }
    /^totals:/ { total += $2 }
    END { if (frames > 0) printf "%s %d\n", name, total / frames
          else printf "%s none (no packet decoded)\n", name }
  ' "${@:2}"
}

callgrind_run() {
  local mode=$1
  run_folder "callgrind-$mode"
  start_simulator
  local valgrind=(valgrind --tool=callgrind --instr-atstart=no
    --callgrind-out-file="$folder/program.out")
  server=
  if [ "$mode" = shown ]; then
    start_shown "${valgrind[@]}"
  else
    start_reduced "${valgrind[@]}"
  fi
  sleep 60 # start-up under callgrind is slow
  callgrind_control -i on "$program" >/dev/null 2>&1
  sleep "$program_duration"
  callgrind_control -d "$program" >/dev/null 2>&1
  kill "$program" "$simulator" $server
  wait "$program" 2>/dev/null || true
  local name=program-per-frame
  [ "$mode" = shown ] && name=program-per-frame-shown
  per_decoded_frame "$name" "$folder"/program.out.* >"$folder/figures"
}

callgrind_run reduced &
callgrind_run shown &
wait
cat "$work/callgrind-reduced/figures" "$work/callgrind-shown/figures"
