#!/usr/bin/env bash
# Builds the .deb with the README's commands (no tests; the project adds
# Debian's hardening flags itself), checks it with lintian (an error, a
# warning or even a note fails the check), installs it on this
# machine (as root), and starts both programs from the Exec lines of their
# installed desktop entries, as a fresh user without extra groups would, on a
# simulated two-meter interface; then removes and purges it, and checks that
# the user's Dorvanel folder stays. It leaves the package in
# build-package/ and a screenshot of each program in package-check/, and
# checks that the installed Dorvanel made its folder in the user's data
# folder. Builds with $CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set, else
# with every core.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/bootstrap.sh
# The README's own commands, on a fresh cache (no flags left from an earlier
# configure): the project applies the hardening flags itself.
rm -f build-package/CMakeCache.txt
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build build-package -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
rm -f build-package/dorvanel_*.deb
(cd build-package && cpack -G DEB >/dev/null)
package=$(ls "$PWD"/build-package/dorvanel_*.deb)
echo "Package: $package"
dpkg-deb -f "$package" Depends

echo "lintian:"
said=$(lintian --fail-on error --display-info "$package" 2>&1 | grep -v 'running with root privileges' || true)
if [ -n "$said" ]; then
  echo "$said"
  echo "lintian has something to say on the package" >&2
  exit 1
fi
echo "  nothing to say"

export DEBIAN_FRONTEND=noninteractive
apt-get install -y --reinstall "$package" >/dev/null
echo "Installed: $(dpkg-query -W -f='${Package} ${Version} ${Status}' dorvanel)"
ls /usr/bin/Dorvanel /usr/bin/Quilbrane /usr/lib/udev/rules.d/70-meter-interface.rules \
  /usr/share/icons/hicolor/48x48/apps/dorvanel.png /usr/share/icons/hicolor/48x48/apps/quilbrane.png \
  /usr/share/man/man1/Dorvanel.1.gz /usr/share/man/man1/Quilbrane.1.gz \
  /usr/share/man/fr/man1/Dorvanel.1.gz /usr/share/man/fr/man1/Quilbrane.1.gz \
  /usr/share/doc/dorvanel/copyright /usr/share/doc/dorvanel/changelog.gz

# A fresh user of the machine, with a home of its own and no group but its own.
user=dorvanel-check
if id "$user" >/dev/null 2>&1; then userdel --remove "$user" 2>/dev/null; fi
useradd --create-home --user-group "$user"
echo "User: $(id "$user")"
home=$(getent passwd "$user" | cut -d: -f6)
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

# Neither removing nor purging touches what the programs made in the users'
# homes.
apt-get remove -y dorvanel >/dev/null
echo "Removed: $(dpkg-query -W -f='${Status}' dorvanel 2>/dev/null || echo 'not installed')"
apt-get purge -y dorvanel >/dev/null
if dpkg-query -W dorvanel >/dev/null 2>&1 || [ -e /usr/bin/Dorvanel ] ||
  [ -e /usr/share/doc/dorvanel ] || [ -e /usr/lib/udev/rules.d/70-meter-interface.rules ]; then
  echo "the purge left the package or its files" >&2
  exit 1
fi
echo "Purged: dorvanel"
if [ ! -d "$home/.local/share/Dorvanel" ]; then
  echo "the purge removed $home/.local/share/Dorvanel" >&2
  exit 1
fi
echo "Kept: $home/.local/share/Dorvanel"
userdel --remove "$user" 2>/dev/null
