#!/usr/bin/env bash
# Builds the Debian package and checks what it holds without installing it:
# its control fields and files, the extracted komponens-count on the
# extracted examples, and the desktop entry, metainfo and manual pages as
# Debian's validators see them.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1

bash scripts/package >/dev/null || exit 1
version=$(sed -n 's/^project(komponens VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=build/komponens_${version}_$(dpkg --print-architecture).deb
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root" || exit 1

failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = komponens ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = science ] || fail "Section: $(field Section)"
[ "$(field Recommends)" = qt6-wayland ] || fail "Recommends: $(field Recommends)"
[[ $(field Maintainer) == *"<"*"@"*">" ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Description) == *$'\n'* ]] || fail "Description without a long part: $(field Description)"
# Computed from the binaries, so with versions.
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6; do
  [[ $(field Depends) == *"$lib (>= "* ]] || fail "Depends lacks $lib: $(field Depends)"
done

# Everything lives under /usr.
outside=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '^\./usr/' | grep -vx '\./')
[ -z "$outside" ] || fail "outside /usr: $outside"
for file in usr/bin/komponens usr/bin/komponens-count usr/bin/komponens-compare; do
  [ -x "$root/$file" ] || fail "no program /$file"
done
for file in usr/share/applications/komponens.desktop usr/share/metainfo/komponens.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/komponens.svg usr/share/icons/hicolor/16x16/apps/komponens.png \
    usr/share/icons/hicolor/256x256/apps/komponens.png usr/share/man/man1/komponens.1.gz \
    usr/share/man/man1/komponens-count.1.gz usr/share/man/man1/komponens-compare.1.gz \
    usr/share/doc/komponens/copyright; do
  [ -f "$root/$file" ] || fail "no /$file"
done
cmp -s LICENSE "$root/usr/share/doc/komponens/copyright" || fail "copyright is not LICENSE"

# The examples, counted by the packaged counter: a row per file, in the
# order the shell lists them, so a new example needs its row here.
examples=$root/usr/share/doc/komponens/examples
expected='bad-number.txt: Invalid numeric input.
odd-rules.txt: Komponensek száma: 9997
path.txt: Komponensek száma: 9996
triangle.txt: Komponensek száma: 9998
two-components.txt: Komponensek száma: 9997'
got=$(cd "$examples" && for f in *; do printf '%s: ' "$f"; "$root/usr/bin/komponens-count" "$f"; done)
[ "$got" = "$expected" ] || fail "the examples gave:
$got"
# The packaged comparison: the triangle, then the edge 4-5 beside it.
got=$(cd "$examples" && "$root/usr/bin/komponens-compare" triangle.txt two-components.txt)
[ $? = 1 ] && grep -qx $'merged\t4\told 4 (size 1), 5 (size 1)\tnew 4 (size 2)' <<<"$got" ||
  fail "komponens-compare on the examples gave:
$got"

# Desktop entry: clean. Metainfo: no errors (the ID is no reverse domain
# name, a warning the project accepts) and the package's version.
out=$(desktop-file-validate "$root/usr/share/applications/komponens.desktop" 2>&1) && [ -z "$out" ] ||
  fail "desktop-file-validate: $out"
out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/komponens.metainfo.xml" 2>&1)
! grep -q '^E:' <<<"$out" || fail "appstreamcli validate: $out"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/komponens.metainfo.xml" ||
  fail "metainfo has no release $version"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  out=$(mandoc -T lint -W error "$page" 2>&1) || fail "mandoc -T lint $(basename "$page"): $out"
done

[ $failures = 0 ] && echo "package test: $deb holds what it should"
[ $failures = 0 ]
