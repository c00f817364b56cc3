#!/usr/bin/env bash
# Installs everything Kestrova needs to build and test on a fresh Debian 12
# machine, then fetches the SQLite3 Multiple Ciphers amalgamation.
# A second run only checks and finishes in seconds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-websockets-dev
  qt6-serialport-dev qt6-multimedia-dev libgl-dev fonts-roboto
  libcurl4-openssl-dev libssl-dev libpq-dev zlib1g-dev libdeflate-dev libzip-dev
  libqrencode-dev libzint-dev libxlsxwriter-dev nlohmann-json3-dev
  libcups2-dev zbar-tools poppler-utils
  fonts-dejavu-core fonts-liberation2 cups-daemon cups-client
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 socat zip unzip gzip sqlite3 openssl
  ccache  # a second build on the same machine takes minutes
  faketime  # the suite is also run at other dates
  xvfb xauth locales
  chromium  # the web apps of the local server, tested headless
  nginx  # the baseline of the local HTTP server's benchmark
  postgresql  # the Systel scale database stand-in of the tests and benchmark
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm may come with a nodejs build that is not Debian's own.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The money texts are tested under the English and the Argentine locale.
LOCALES=(en_US.UTF-8 es_AR.UTF-8)
faltan=()
for l in "${LOCALES[@]}"; do
  locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || faltan+=("$l")
done
if ((${#faltan[@]})); then
  echo "setup: generating ${faltan[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  for l in "${faltan[@]}"; do
    if grep -qE "^# *${l//./\\.} UTF-8" /etc/locale.gen; then
      $SUDO sed -i -E "s/^# *(${l//./\\.} UTF-8)/\\1/" /etc/locale.gen
    elif ! grep -qE "^${l//./\\.} UTF-8" /etc/locale.gen; then
      echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  done
  $SUDO locale-gen --keep-existing >/dev/null
fi

"$ROOT/scripts/fetch-sqlite3mc.sh"
