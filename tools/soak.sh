#!/usr/bin/env bash
# Soak: Dorvanel reads two simulated meters (meter 1 historic, meter 2
# standard) sent ten times faster than real, one record every 10 s, while the
# interface is unplugged and plugged in again, a meter falls silent and comes
# back, meter 1 sends damaged frames among noise, the record disk fills up
# and is freed, and the program is killed and started again ("start"). Its
# alert mails and Cosm uploads, every minute, go to local servers that hang
# (take the mail's data or the request and never answer) through the first
# part of each cycle. Each cycle of the run holds every disruption once; the
# run holds as many cycles as fit. Then tools/soak_check.py checks that the
# program never ended by itself, that reading resumed after each disruption,
# that every record row is whole, that no row is missing outside the windows
# that excuse it (a hanging server excuses none), that the servers did hold
# exchanges, and that resident memory stayed flat. Exit status 1 when a check
# fails.
#
# Options: -d SECONDS  length of the run (default 600, at least 212)
set -euo pipefail
cd "$(dirname "$0")/.."

duration=600
while getopts "d:" option; do
  case $option in
  d) duration=$OPTARG ;;
  *)
    echo "usage: $0 [-d SECONDS]" >&2
    exit 2
    ;;
  esac
done
# A cycle, in seconds at its shortest: a quiet lead, then five disruptions,
# each followed by a quiet stretch in which reading shows it resumed (two
# record periods and the restart). Longer runs stretch every part alike.
lead=15 unplugged=5 noisy=10 silent=10 full=20 killed=2 settle=30
cycle_min=$((lead + unplugged + noisy + silent + full + killed + 5 * settle))
if ! [[ $duration =~ ^[0-9]+$ ]] || ((duration < cycle_min)); then
  echo "soak: the run needs at least $cycle_min s, one cycle of disruptions" >&2
  exit 2
fi

# The build folder of tools/test.sh, with its flags.
bash tools/configure_build.sh >/dev/null
cmake --build build -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target Dorvanel ticsim >/dev/null

period=10 # PERIODE_ENR 7
work=$(mktemp -d /tmp/soak.XXXXXX)
records=$work/records
mkdir -p "$records"
events=$work/events
memory=$work/memory
exchanges=$work/exchanges
hang_flag=$work/hang
: >"$events"
: >"$memory"
: >"$exchanges"
ticsim_pid=
servers_pid=
program_pid=
disk_mounted=

cleanup() {
  set +e # every step runs, whatever failed before
  [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null
  [ -n "$ticsim_pid" ] && kill "$ticsim_pid" 2>/dev/null
  [ -n "$servers_pid" ] && kill "$servers_pid" 2>/dev/null
  wait 2>/dev/null
  if [ -n "$disk_mounted" ]; then
    # The records go to the work folder's disk before the tmpfs goes.
    cp -a "$records" "$work/records.kept" && umount "$records" && rmdir "$records" &&
      mv "$work/records.kept" "$records"
  fi
  if [ "${keep_work:-}" = 1 ]; then
    echo "soak: its files are in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

# The record disk: a small tmpfs that a filler file can fill.
if [ "$(id -u)" -ne 0 ]; then
  echo "soak: full record disk skipped: mounting a small tmpfs needs root"
elif ! mount_error=$(mount -t tmpfs -o size=1m soak-records "$records" 2>&1); then
  echo "soak: full record disk skipped: cannot mount a tmpfs ($mount_error)"
else
  disk_mounted=1
fi

# The mail and web servers, which hang while the flag file exists.
/usr/bin/python3 tools/hanging_server.py "$hang_flag" "$exchanges" >"$work/servers.log" 2>&1 &
servers_pid=$!
ports=
for _ in $(seq 50); do
  ports=$(head -n 1 "$work/servers.log" 2>/dev/null || true)
  [[ $ports =~ ^[0-9]+\ [0-9]+$ ]] && break
  sleep 0.1
done
read -r smtp_port http_port <<<"$ports"
export DORVANEL_COSM_API="http://127.0.0.1:$http_port"

printf '%s\r\n' \
  '[CONFIG_PRG]' \
  'PERIODE_ENR=7' \
  'MODE_INTERFACE=1' \
  'MODE_TIC_cpt1=0' \
  'MODE_TIC_cpt2=1' \
  'PTEC_A_ENREGISTRER=1' \
  "REPERTOIR_ENR=$records/" \
  'TYPE_NOM_FICHIER=1' \
  'FORMAT_DATE=1' \
  '[CONFIG_COSM]' \
  'COSM actif=1' \
  'feed=4242' \
  'Interval envoi=0' \
  'TABLEAU VIDE=NON' \
  '[GENERAL]' \
  'COLCOUNT=5' \
  'ROWCOUNT=1' \
  '[0]' '0=puissance' '[1]' '0=Compteur 1' '[2]' '0=Puissance apparente' \
  '[3]' '0=0' '[4]' '0=4' >"$work/teleinfo_cfg.ini"
# One alert, meter 1's current above 0 A, mailed again every minute.
printf '%s\r\n' \
  '[CONFIG_MAIL]' \
  'ACTIF=1' \
  'EMETTEUR=maison@example.fr' \
  'DESTINATAIRE=jean@example.fr' \
  'SMTP=127.0.0.1' \
  "PORT SMTP=$smtp_port" \
  'ENTETE=Maison' \
  'TABLEAU VIDE=NON' \
  '[CONFIG_ALERTE]' \
  'REACTIVATION=1' \
  '[GENERAL]' \
  'COLCOUNT=17' \
  'ROWCOUNT=1' \
  '[0]' '0=Compteur 1' '[1]' '0=Intensité Mono' '[2]' '0=>' '[3]' '0=0' \
  '[4]' '0=I = %V A' '[5]' '0=0' '[6]' '0=0' '[7]' '0=3' '[8]' '0=0' \
  '[9]' '0=Après tempo.' '[11]' '0=0' '[13]' '0=0' '[14]' '0=0' |
  iconv -f UTF-8 -t CP1252 >"$work/alertes_mails.ini"
python3 tools/soak_check.py noise "$work/noise.bin"

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.3f\", $* }"; }
clock() { date -d "@$1" +%H:%M:%S; }

cycles=$((duration / cycle_min))
scale=$(calc "$duration / $cycles / $cycle_min")
stretch() { calc "$1 * $scale"; }

# A time zone whose midnight falls in the middle of the first full-disk
# window: the new day's record file cannot be created while the disk is
# full, so rows are surely refused there (on a full disk a row that fits in
# the last page of the file still goes in), and the day change is exercised.
if [ -n "$disk_mounted" ]; then
  midnight=$(calc "$(date +%s) + $(stretch $((lead + unplugged + noisy + silent + 3 * settle + full / 2)))")
  east=$(awk -v t="$midnight" 'BEGIN { printf "%d", (86400 - int(t) % 86400) % 86400 }')
  TZ=$(printf 'SOAK-%02d:%02d:%02d' $((east / 3600)) $((east / 60 % 60)) $((east % 60)))
  export TZ
  echo "soak: time zone $TZ, whose midnight comes during the first full-disk window"
fi

socket=$work/ticsim.sock
build/bin/ticsim --socket "$socket" --speed 10 --device usb --meter1 historic-hc \
  --meter2 standard-base >"$work/ticsim.log" 2>&1 &
ticsim_pid=$!
for _ in $(seq 50); do
  [ -S "$socket" ] && break
  sleep 0.1
done
sim() { build/bin/ticsim --control --socket "$socket" "$@" >/dev/null; }

start_program() {
  D2XX_SIM="$socket" DORVANEL_PROGRAM_FOLDER="$work" QT_QPA_PLATFORM=offscreen \
    build/bin/Dorvanel start >>"$work/dorvanel.log" 2>&1 &
  program_pid=$!
}

# A program that ended without being killed is a crash: it is logged and
# started again so that the soak goes on.
watch_program() {
  [ -z "$program_pid" ] || kill -0 "$program_pid" 2>/dev/null && return
  local status=0 ended
  ended=$(now)
  wait "$program_pid" || status=$?
  echo "$(clock "$ended")  the program ended by itself (exit status $status); started again"
  start_program
  echo "$ended $(now) crash exit-status-$status" >>"$events"
}

stop_program() {
  watch_program
  kill "$1" "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}

# Waits, watching the program and sampling its resident memory every second.
quiet() {
  local until
  until=$(calc "$(now) + $1")
  while [ "$(calc "$(now) < $until")" = 1.000 ]; do
    watch_program
    local kb=
    [ -n "$program_pid" ] &&
      kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$program_pid/status" 2>/dev/null || true)
    [ -n "$kb" ] && echo "$(now) $program_pid $kb" >>"$memory"
    sleep 1
  done
}

# disruption KIND DETAIL SECONDS START-TEXT END-TEXT START-COMMAND END-COMMAND
disruption() {
  local label="$1${2:+ $2}" start end
  start=$(now)
  echo "$(clock "$start")  $label: $4"
  eval "$6"
  quiet "$3"
  eval "$7"
  end=$(now)
  echo "$(clock "$end")  $label: $5 (after $(calc "$end - $start") s)"
  echo "$start $end $1 $2" >>"$events"
}

fill_disk() { dd if=/dev/zero of="$records/filler" bs=64k status=none 2>/dev/null || true; }

echo "Soak of $duration s: $cycles cycle(s) of disruptions, one record every $period s," \
  "meters sent 10 times faster than real"
run_start=$(now)
start_program
for ((cycle = 1; cycle <= cycles; cycle++)); do
  # The servers hang from the start of the cycle until the stretch before
  # the full disk; reading and recording must not notice.
  hang_start=$(now)
  touch "$hang_flag"
  echo "$(clock "$hang_start")  hang: the mail and web servers stop answering"
  quiet "$(stretch $lead)"
  disruption unplug "" "$(stretch $unplugged)" "the interface is pulled out" "plugged in again" \
    "sim UNPLUG 0" "sim REPLUG 0"
  quiet "$(stretch $settle)"
  disruption noise "meter-1" "$(stretch $noisy)" "damaged frames among noise" "clean frames again" \
    "sim SOURCE 0 1 file:$work/noise.bin@1200" "sim SOURCE 0 1 historic-hc"
  quiet "$(stretch $settle)"
  meter=$((1 + cycle % 2))
  disruption silence "meter-$meter" "$(stretch $silent)" "meter $meter falls silent" "it sends again" \
    "sim SILENCE 0 $meter" "sim RESUME 0 $meter"
  rm -f "$hang_flag"
  hang_end=$(now)
  echo "$(clock "$hang_end")  hang: the servers answer again (after $(calc "$hang_end - $hang_start") s)"
  echo "$hang_start $hang_end hang" >>"$events"
  quiet "$(stretch $settle)"
  if [ -n "$disk_mounted" ]; then
    disruption disk-full "" "$(stretch $full)" "a filler file fills the record disk" \
      "the filler is removed" "fill_disk" "rm -f '$records/filler'"
  else
    quiet "$(stretch $full)"
  fi
  quiet "$(stretch $settle)"
  disruption kill "" "$(stretch $killed)" "the program is killed (SIGKILL)" "started again" \
    'stop_program -9' start_program
  quiet "$(stretch $settle)"
done
watch_program
run_end=$(now)
stop_program -TERM
echo "$run_start $run_end run" >>"$events"
echo "$(clock "$run_end")  the program is ended; the run lasted" \
  "$(calc "$run_end - $run_start") s"

status=0
python3 tools/soak_check.py check --records "$records" --events "$events" --memory "$memory" \
  --exchanges "$exchanges" --period "$period" || status=$?
if [ $status -ne 0 ]; then
  keep_work=1
  echo "soak: a check failed"
else
  echo "soak: every check passed"
fi
exit $status
