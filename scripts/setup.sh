#!/usr/bin/env bash
# Installs every Debian package that building, testing, benchmarking, fuzzing
# and running the program needs, and the locales the tests use. (Lua is the
# yardstick the script interpreter's benchmarks are compared with; the
# PDF tools read back printed pages; stress-ng keeps every core busy for
# scripts/stress-tests.sh.)
# Works as root (CI) and through sudo otherwise; installs only what is missing.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build ccache pkg-config locales make mold lld
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-16 libclang-rt-16-dev llvm-16
  libcairo2-dev libpango1.0-dev libpixman-1-dev libfontconfig-dev libsdl2-dev libx11-dev libxtst-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libcups2-dev cups cups-client
  xvfb xauth xdotool imagemagick openbox x11-utils libxdamage-dev dbus-daemon
  fonts-dejavu-core fonts-liberation fonts-wqy-microhei
  poppler-utils
  lua5.4
  stress-ng
)

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${SUDO[@]}" apt-get update -q
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Locales the tests pin: English, a comma-decimal one, and the ones whose
# date and time pictures carry text of their own.
need_locale() { locale -a 2>/dev/null | grep -qi "^$1$"; }
for loc in de_DE en_US zh_CN ja_JP ru_RU; do
  if ! need_locale "$loc.utf8"; then
    "${SUDO[@]}" localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
  fi
done
