#!/usr/bin/env bash
# The demo: Dorvanel on a simulated two-meter USB interface (meter 1 historic,
# meter 2 standard), with its settings and records in demo-output/.
# With a display it runs until Dorvanel is closed ("Quitter"); without one it
# runs under Xvfb, started as with the session ("start": reading starts at
# once), for a minute and a half, then saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target Dorvanel ticsim >/dev/null

demo="$PWD/demo-output"
records="$demo/records"
mkdir -p "$records"
# Two meters, meter 2 in standard mode (9600 baud), one record a minute.
printf '%s\r\n' \
  '[CONFIG_PRG]' \
  'PERIODE_ENR=0' \
  'MODE_INTERFACE=1' \
  'MODE_TIC_cpt1=0' \
  'MODE_TIC_cpt2=1' \
  'NOM_CPT1=EDF' \
  'NOM_CPT2=Solaire' \
  "REPERTOIR_ENR=$records" \
  'TYPE_NOM_FICHIER=1' \
  'FORMAT_DATE=1' >"$demo/teleinfo_cfg.ini"

socket="$demo/ticsim.sock"
rm -f "$socket"
build/bin/ticsim --socket "$socket" --device usb --meter1 historic-hc --meter2 standard-base \
  >"$demo/ticsim.log" 2>&1 &
ticsim_pid=$!
trap 'kill "$ticsim_pid" 2>/dev/null || true; wait "$ticsim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -S "$socket" ] && break
  sleep 0.1
done

export D2XX_SIM="$socket" DORVANEL_PROGRAM_FOLDER="$demo"

if [ -n "${DISPLAY:-}" ]; then
  build/bin/Dorvanel "$@"
  echo "Records: $records"
  exit 0
fi

shot="$demo/dorvanel.png"
rm -f "$shot"
# Under Xvfb: run for 90 s (the first record comes one minute after reading
# starts), take a screenshot, then end the program.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1" start & program=$!
  sleep 90
  /usr/bin/import -window root "$2"
  kill "$program"; wait "$program" 2>/dev/null || true
' demo build/bin/Dorvanel "$shot"

echo "Screenshot: $shot"
echo "Records: $records"
ls -l "$records"
