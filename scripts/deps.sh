#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. Idempotent: it asks apt only
# for what is missing, and refreshes the package lists once when something is.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build ccache pkg-config
  # Qt 6 and its SQL drivers
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libqt6sql6-psql libqt6sql6-mysql qt6-svg-dev qt6-translations-l10n
  # libraries of the areas
  libssl-dev libcurl4-openssl-dev libxml2-dev libxmlsec1-dev libxmlsec1-openssl zlib1g-dev
  libminizip-dev libzip-dev libxlsxwriter-dev libfreexl-dev libzint-dev libqrencode-dev libcups2-dev
  # fonts for screens and reports (PDF text is checked by the tests)
  fontconfig fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev poppler-utils postgresql xvfb xauth mariadb-server
  zbar-tools
  # database backup of the server database (pg_dump)
  postgresql-client
  # per-state UTC offsets of fiscal documents come from the system time-zone database
  tzdata
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
