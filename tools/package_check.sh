#!/usr/bin/env bash
# Builds the .deb, installs it on this machine (as root), and starts both
# programs from the Exec lines of their installed desktop entries, as a user
# of the machine would, on a simulated two-meter interface. It leaves the
# package in build-package/ and a screenshot of each program in
# package-check/, and checks that the installed Dorvanel made its folder in
# the user's data folder.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/bootstrap.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build-package -j"$(nproc)" --target Dorvanel Quilbrane icons ticsim >/dev/null
rm -f build-package/dorvanel_*.deb
(cd build-package && cpack -G DEB >/dev/null)
package=$(ls "$PWD"/build-package/dorvanel_*.deb)
echo "Package: $package"
dpkg-deb -f "$package" Depends

export DEBIAN_FRONTEND=noninteractive
apt-get install -y --reinstall "$package" >/dev/null
echo "Installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}' dorvanel)"
ls /usr/bin/Dorvanel /usr/bin/Quilbrane /lib/udev/rules.d/70-meter-interface.rules \
  /usr/share/icons/hicolor/48x48/apps/dorvanel.png /usr/share/icons/hicolor/48x48/apps/quilbrane.png

# A user of the machine, with a home of its own.
user=dorvanel-check
id "$user" >/dev/null 2>&1 || useradd --create-home "$user"
home=$(getent passwd "$user" | cut -d: -f6)
rm -rf "$home/.local/share/Dorvanel"
out="$PWD/package-check"
rm -rf "$out"
mkdir -p "$out"
chmod 0777 "$out"
ticsim="$PWD/build-package/bin/ticsim"

check() {
  local entry=$1 shot=$2
  local command
  command=$(sed -n 's/^Exec=//p' "/usr/share/applications/$entry")
  echo "Starting $entry: $command"
  runuser -u "$user" -- env -i HOME="$home" PATH=/usr/bin:/bin LANG=fr_FR.UTF-8 \
    bash -c '
      cd "$HOME"
      socket=$(mktemp -u /tmp/ticsim.XXXXXX)
      "$1" --socket "$socket" --device usb --meter1 historic-hc --meter2 standard-base >/dev/null 2>&1 &
      sim=$!
      for _ in $(seq 50); do [ -S "$socket" ] && break; sleep 0.1; done
      export D2XX_SIM="$socket"
      xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "
        $2 & program=\$!
        sleep 8
        /usr/bin/import -window root \"$3\"
        kill -0 \$program || { echo \"the program ended early\"; exit 1; }
        kill \$program; wait \$program 2>/dev/null || true
      "
      status=$?
      kill "$sim"; wait "$sim" 2>/dev/null || true
      exit $status
    ' check "$ticsim" "$command" "$shot"
  echo "Screenshot: $shot"
}

check dorvanel.desktop "$out/dorvanel.png"
check quilbrane.desktop "$out/quilbrane.png"
if [ -d "$home/.local/share/Dorvanel" ]; then
  echo "Dorvanel's folder for $user: $home/.local/share/Dorvanel"
else
  echo "Dorvanel did not make $home/.local/share/Dorvanel" >&2
  exit 1
fi
