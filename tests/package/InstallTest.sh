#!/usr/bin/env bash
# Installs build/komponens_*.deb on this machine as a user would, checks the
# installed programs, then removes the package and everything it brought in,
# also when a check fails, and checks that none of its files is left.
# It changes the system, so scripts/test runs it only on CI's throw-away
# machine (CI=true) or when asked (KOMPONENS_INSTALL_TEST=1). Needs the
# package that scripts/package builds.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
debs=(build/komponens_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single build/komponens_*.deb"; exit 1; }
deb=${debs[0]}
if dpkg-query -W -f='${Status}' komponens 2>/dev/null | grep -q 'install ok installed'; then
  echo "FAIL: komponens is installed already; this check leaves such a system alone"
  exit 1
fi

failures=0
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}

installed() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort; }
before=$(installed)
# The package's own paths: its files and links, and the folders only it has.
own=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }'; echo /usr/share/doc/komponens)

removed=false
remove() {
  $removed && return
  removed=true
  local added
  added=$(comm -13 <(echo "$before") <(installed))
  [ -z "$added" ] || DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq $added </dev/null >/dev/null ||
    fail "apt-get purge $added"
}
trap remove EXIT

if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "./$deb" </dev/null >/dev/null; then
  fail "apt-get install ./$deb"
  exit 1
fi

for program in komponens-count komponens-compare; do
  [ "$(command -v $program)" = /usr/bin/$program ] || fail "$program is not /usr/bin's"
done
got=$(komponens-count /usr/share/doc/komponens/examples/triangle.txt)
[ "$got" = "Komponensek száma: 9998" ] || fail "installed komponens-count gave: $got"
komponens-compare -s /usr/share/doc/komponens/examples/triangle.txt /usr/share/doc/komponens/examples/path.txt
[ $? = 1 ] || fail "installed komponens-compare did not find the triangle and the path different"

# The installed window, found on an X server by its title.
title='Gráf komponens számítás'
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  komponens & program=$!
  timeout 30 xdotool search --sync --name "^$1\$" >/dev/null; found=$?
  kill $program; wait $program 2>/dev/null
  exit $found' _ "$title" || fail "no window titled \"$title\""

remove
dpkg-query -W -f='${Status}' komponens 2>/dev/null | grep -q 'install ok installed' && fail "komponens still installed"
for path in $own; do
  [ -e "$path" ] || [ -L "$path" ] && fail "left after removal: $path"
done
left=$(comm -13 <(echo "$before") <(installed))
[ -z "$left" ] || fail "packages left: $left"

[ $failures = 0 ] && echo "install test: installed, ran, removed without a trace"
[ $failures = 0 ]
