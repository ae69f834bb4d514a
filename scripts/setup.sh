# Sourced by ./run and ./test: installs the Debian packages that are missing and
# configures a build folder.
set -euo pipefail

PERIDO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

perido_packages_run=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-translations-l10n libgl-dev
  libssl-dev libsodium-dev fp-utils
  # the ledger of issued documents
  libsqlite3-dev libpq-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  # F1 opens the help file with the desktop's viewer for .chm files
  xdg-utils file xchm
)
perido_packages_test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  xvfb xauth xdotool x11-utils poppler-utils openssl
  # the ledger checks change a row behind the program's back, as a user with the shell could
  sqlite3
  # the shared ledger is tested against a PostgreSQL server of the tests' own
  postgresql
  cups cups-client printer-driver-cups-pdf
  # the installed tree: validators, the desktop's file types and "open", the clipboard,
  # and the Debian package (dpkg-shlibdeps, lintian)
  desktop-file-utils appstream shared-mime-info libglib2.0-bin xclip imagemagick dpkg-dev lintian
  # the accessibility bus and a screen reader's view of the windows, on a session bus of its own
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus-bin
  # the desktop's screen reader, its speech written to its debug log: what a blind user hears
  orca
)

# Installs what is missing of the given packages; apt-get update only when needed.
perido_install() {
  local missing=()
  for p in "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# perido_build <folder> [cmake options...]
perido_build() {
  local dir="$1"; shift
  # Paths relative to the checkout, so every clone and build folder shares one compiler cache.
  export CCACHE_BASEDIR="$PERIDO_ROOT" CCACHE_NOHASHDIR=1
  cmake -S "$PERIDO_ROOT" -B "$PERIDO_ROOT/$dir" -G Ninja \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@" >/dev/null
  cmake --build "$PERIDO_ROOT/$dir" -j2
}
