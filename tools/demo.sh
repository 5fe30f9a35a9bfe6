#!/usr/bin/env bash
# The demo: Dorvanel on a simulated two-meter USB interface (meter 1 historic,
# meter 2 a standard producer), recording every 10 s with the production file,
# mailing its alerts to a local SMTP server and uploading to a local HTTP
# server in place of Cosm and BDPV. Everything lands in demo-output/:
#   teleinfo_cfg.ini, alertes_mails.ini   the settings the demo starts with
#   records/                              the record files and prod/prod.csv
#   mails/                                each mail received, as JSON
#   requests/                             each HTTP request received
#   dorvanel.png, graphiques.png          the main window and the graphs window
# With a display the real windows open and the demo runs until "Quitter";
# without one it runs under Xvfb for two and a half minutes, clicks
# "Lecture", then "Afficher graphiques", and takes the screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/bootstrap.sh
# The build folder and flags of tools/test.sh, which then builds only what
# the demo did not.
echo "== building Dorvanel and ticsim in build/ (the first build compiles most of the project: several minutes)"
bash tools/configure_build.sh >/dev/null
cmake --build build -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target Dorvanel ticsim
echo "== the demo"

demo="$PWD/demo-output"
rm -rf "$demo"
mkdir -p "$demo/records" "$demo/mails" "$demo/requests"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Starts a sink that prints its port first; sets $port.
start_sink() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    port=$(head -n 1 "$log" 2>/dev/null || true)
    [[ $port =~ ^[0-9]+$ ]] && return
    sleep 0.1
  done
  echo "$* did not start:" >&2
  cat "$log" >&2
  exit 1
}
start_sink "$demo/smtp.log" /usr/bin/python3 tests/support/smtp_sink.py "$demo/mails"
smtp_port=$port
start_sink "$demo/http.log" /usr/bin/python3 tools/http_sink.py "$demo/requests"
http_port=$port
export DORVANEL_COSM_API="http://127.0.0.1:$http_port" DORVANEL_BDPV_HOST="http://127.0.0.1:$http_port"

# The BDPV upload is daily, at a set minute: two minutes from now.
bdpv_time=$(date -d '+2 minutes' +%H%M)

# The settings files are CP1252 with CR LF line ends, as the program writes them.
settings() { printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP1252; }
settings \
  '[CONFIG_PRG]' \
  'PERIODE_ENR=7' \
  'MODE_INTERFACE=1' \
  'MODE_TIC_cpt1=0' \
  'MODE_TIC_cpt2=1' \
  'NOM_CPT1=EDF' \
  'NOM_CPT2=Solaire' \
  "REPERTOIR_ENR=$demo/records" \
  'TYPE_NOM_FICHIER=1' \
  'FORMAT_DATE=1' \
  'FICHIER_PROD_CSV=1' \
  'CPT_PROD=2' \
  '[CONFIG_BDPV]' \
  'BDPV actif=1' \
  'nom utilisateur=demo' \
  "heure envoie BDPV=$bdpv_time" \
  'compteur production=2' \
  '[CONFIG_COSM]' \
  'COSM actif=1' \
  'feed=4242' \
  'Interval envoi=0' \
  'TABLEAU VIDE=NON' \
  '[GENERAL]' \
  'COLCOUNT=5' \
  'ROWCOUNT=2' \
  '[0]' '0=puissance' '1=courant-solaire' \
  '[1]' '0=Compteur 1' '1=Compteur 2' \
  '[2]' '0=Puissance apparente' '1=Intensité Mono' \
  '[3]' '0=0' '1=1' \
  '[4]' '0=4' '1=0' >"$demo/teleinfo_cfg.ini"

# Two alerts: meter 1's current above 1 A, mailed again a minute later while
# it lasts; meter 2's power above 100 VA, mailed once (manual mode).
settings \
  '[CONFIG_MAIL]' \
  'ACTIF=1' \
  'EMETTEUR=maison@example.fr' \
  'DESTINATAIRE=jean@example.fr; marie@example.fr' \
  'SMTP=127.0.0.1' \
  "PORT SMTP=$smtp_port" \
  'ENTETE=Maison : alerte téléinfo' \
  'TABLEAU VIDE=NON' \
  '[CONFIG_ALERTE]' \
  'REACTIVATION=1' \
  '[GENERAL]' \
  'COLCOUNT=17' \
  'ROWCOUNT=2' \
  '[0]' '0=Compteur 1' '1=Compteur 2' \
  '[1]' '0=Intensité Mono' '1=Puissance apparente' \
  '[2]' '0=>' '1=>' \
  '[3]' '0=1' '1=100' \
  '[4]' '0=Intensité compteur 1 : %V A' '1=Le compteur 2 dépasse 100 VA' \
  '[5]' '0=0' '1=1' \
  '[6]' '0=0' '1=4' \
  '[7]' '0=3' '1=3' \
  '[8]' '0=1' '1=100' \
  '[9]' '0=Après tempo.' '1=Manuel' \
  '[10]' '1=Actif' \
  '[11]' '0=0' '1=0' \
  '[12]' '1=1' \
  '[13]' '0=0' '1=1' \
  '[14]' '0=0' '1=0' >"$demo/alertes_mails.ini"

socket="$demo/ticsim.sock"
build/bin/ticsim --socket "$socket" --device usb --meter1 historic-hc --meter2 standard-prod \
  >"$demo/ticsim.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
  [ -S "$socket" ] && break
  sleep 0.1
done
export D2XX_SIM="$socket" DORVANEL_PROGRAM_FOLDER="$demo"

report() {
  echo "Records:  $demo/records ($(find "$demo/records" -name '*.csv' | wc -l) files)"
  echo "Mails:    $demo/mails ($(find "$demo/mails" -name '*.json' | wc -l) received)"
  echo "Requests: $demo/requests ($(find "$demo/requests" -name '*.txt' | wc -l) received)"
}

if [ -n "${DISPLAY:-}" ]; then
  echo "Dorvanel is open: \"Lecture\" starts reading, \"Afficher graphiques\" shows the graphs."
  echo "The BDPV upload goes at ${bdpv_time:0:2}:${bdpv_time:2:2}; \"Quitter\" ends the demo."
  build/bin/Dorvanel "$@"
  report
  exit 0
fi

# Under Xvfb, with no window manager, the main window opens at the top left
# of the screen; the buttons are clicked where the window draws them.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -e
  build/bin/Dorvanel & program=$!
  for _ in $(seq 100); do
    window=$(xdotool search --name "^Dorvanel\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
  done
  sleep 1
  xdotool mousemove --window "$window" 448 52 click 1   # Lecture
  sleep 145
  import -window "$window" "$1/dorvanel.png"
  xdotool mousemove --window "$window" 448 158 click 1  # Afficher graphiques
  sleep 2
  graphs=$(xdotool search --name "^TELEINFO graphiques\$" | head -n 1)
  import -window "$graphs" "$1/graphiques.png"
  kill "$program"; wait "$program" 2>/dev/null || true
' demo "$demo"

echo "Screenshots: $demo/dorvanel.png $demo/graphiques.png"
report
