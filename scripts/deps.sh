#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. When all of them are
# installed it does nothing (no apt, no network); otherwise it refreshes the package lists once and
# installs what is missing, which needs root.
set -euo pipefail

# Names as dpkg reports them installed (real packages, not virtual ones), so the check above holds.
PACKAGES=(
  # build
  g++ cmake ninja-build ccache pkg-config
  # fuzz targets of the readers (libFuzzer with ASan and UBSan; scripts/fuzz.sh)
  clang-15 libfuzzer-15-dev
  # Qt 6 and its SQL drivers
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev libqt6sql6-psql libqt6sql6-mysql qt6-svg-dev qt6-translations-l10n
  # libpq headers: statements on PostgreSQL run through the library the Qt driver loads
  libpq-dev
  # libraries of the areas
  libssl-dev libcurl4-openssl-dev libxml2-dev libxmlsec1-dev libxmlsec1-openssl zlib1g-dev
  libminizip-dev libzip-dev libxlsxwriter-dev libfreexl-dev libzint-dev libqrencode-dev libcups2-dev
  # fonts: the reports name Liberation Sans; DejaVu is the screens' fallback
  fontconfig fonts-liberation2 fonts-dejavu-core
  # pictures of the menus and buttons (a free icon theme, read through Qt's SVG icon engine)
  breeze-icon-theme
  # tests and benchmarks (pdftotext reads printed PDFs, unzip reads written spreadsheets, zbarimg reads
  # printed barcodes; MariaDB serves the web-catalogue tests, pyftpdlib the file-server tests, xmlsec1
  # verifies signed notes independently)
  libgtest-dev libgmock-dev libbenchmark-dev poppler-utils unzip zbar-tools postgresql xvfb xauth mariadb-server python3-pyftpdlib xmlsec1
  # database backup and restore of the server database (pg_dump, pg_restore); unaccent for its searches
  postgresql-client postgresql-contrib
  # per-state UTC offsets of fiscal documents come from the system time-zone database
  tzdata
)

# One dpkg query for the whole list; a package it does not know is missing too.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null | awk '/ install ok installed$/ {print $1}' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! grep -qxF "$p" <<<"$installed"; then missing+=("$p"); fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  echo "deps: installing needs root; asking sudo for: ${missing[*]}" >&2
  as_root=(sudo)
else
  echo "deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "deps: installing them needs root and sudo is not available. As root, run:" >&2
  echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${install[@]}"
