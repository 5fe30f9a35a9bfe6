#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests, the demo, the
# package check and the benchmarks need.
# Idempotent: packages already present are not touched.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang clang-format
  qt6-base-dev qt6-serialport-dev libqt6serialport6 qt6-translations-l10n
  libftdi1-dev libusb-1.0-0-dev libcurl4-openssl-dev libsodium-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-dejavu-extra imagemagick x11-apps xdotool
  python3 python3-aiosmtpd openssl locales libc-l10n valgrind strace
  dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests run under a French locale as well as C.UTF-8.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf8$'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" sed -i 's/^# *fr_FR.UTF-8 UTF-8/fr_FR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
