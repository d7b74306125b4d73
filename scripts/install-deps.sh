#!/usr/bin/env bash
# Installs the Debian packages that building, packaging and running Orbilane
# need, on a Debian 12 with nothing more than its base system
# (xdg-utils: attachments are opened with the desktop's application through xdg-open;
# file: cpack's Debian generator tells the executables by it before dpkg-shlibdeps,
# from dpkg-dev, reads their libraries and binutils' strip strips them).
# With "--tests" it also installs what the test suite, the fuzzer and the benchmarks need.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev libqt6svg6 libx11-dev qt6-translations-l10n libical-dev
  libfbclient2 firebird3.0-server-core firebird-dev firebird3.0-utils
  zlib1g-dev libbenchmark-dev
  breeze-icon-theme-rcc fonts-liberation2 fonts-noto-core fonts-dejavu-core
  xdg-utils file dpkg-dev binutils
)
if [[ "${1:-}" == "--tests" ]]; then
  # The window tests run under a real X server, as a desktop does.
  # LibreOffice checks that what the RTF writer writes reads the same there, and back.
  # Debian's Firebird server: the storage tests run once more against one of their own
  # (iproute2: one of them takes the loopback of a network namespace of its own down;
  # util-linux's unshare, setpriv and mcookie, mount and passwd's useradd are in every base system).
  # The notification tests run inside a session bus of their own (dbus-daemon's dbus-run-session).
  # iCalendar files are checked against other readers and writers (python3-icalendar, todoman),
  # spreadsheets against LibreOffice Calc, the printed list drawn from its PDF by poppler-utils.
  packages+=(clang libclang-rt-14-dev xvfb xauth xdotool libreoffice-writer-nogui firebird3.0-server iproute2
             dbus-daemon python3-icalendar todoman libreoffice-calc-nogui poppler-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
