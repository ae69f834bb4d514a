#!/usr/bin/env bash
# Packs the build as a Debian package, checks what it holds and what it asks for, and
# lets lintian judge it: any error fails.
# Usage: package.sh BUILD_FOLDER
set -uo pipefail

build="$1"
source "$(dirname "$0")/lib.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; die "cpack could not make the package"; }
deb="$(ls "$work"/perido_*.deb 2>/dev/null)"
[ -f "$deb" ] || die "no package in $work"

contents="$(dpkg-deb -c "$deb")"
for path in ./usr/lib/perido/perido ./usr/lib/perido/peridohelp.chm ./usr/bin/perido-pdf ./usr/bin/perido-crypt ./usr/bin/perido-ledger \
  "./usr/bin/perido -> ../lib/perido/perido" ./usr/share/mime/packages/perido.xml \
  ./usr/share/icons/hicolor/scalable/apps/perido.svg ./usr/share/icons/hicolor/48x48/apps/perido.png \
  ./usr/share/doc/perido/copyright ./usr/share/doc/perido/changelog.gz ./usr/share/man/man1/perido.1.gz \
  ./usr/share/doc/perido/examples/ledger-roles.sql \
  ./usr/share/man/man1/perido-crypt.1.gz ./usr/share/man/man1/perido-ledger.1.gz; do
  grep -qF -- "$path" <<<"$contents" || fail "the package lacks $path"
done
grep -q '/usr/share/applications/.*\.desktop$' <<<"$contents" || fail "the package has no desktop entry"
grep -q '/usr/share/metainfo/.*\.metainfo\.xml$' <<<"$contents" || fail "the package has no AppStream data"

depends="$(dpkg-deb -f "$deb" Depends)"
for package in libqt6widgets6 libssl3 libsodium23 fonts-ipafont-gothic fonts-ipafont-mincho xdg-utils; do
  grep -q "\b$package\b" <<<"$depends" || fail "Depends lacks $package: $depends"
done
recommends="$(dpkg-deb -f "$deb" Recommends)"
for package in fcitx5-frontend-qt6 xchm cups; do
  grep -q "\b$package\b" <<<"$recommends" || fail "Recommends lacks $package: $recommends"
done

lintian "$deb" >"$work/lintian.log" 2>&1
grep -v "running with root privileges" "$work/lintian.log"
grep -q '^E:' "$work/lintian.log" && fail "lintian reports errors"

[ "$failures" -eq 0 ] && echo "package: all passed" || exit 1
