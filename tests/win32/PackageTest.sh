#!/usr/bin/env bash
# Checks the Windows release files that scripts/package-windows made: the
# zip's contents and its two programs (system DLLs only, the window's
# subsystem, icon, version block and manifest), then the installer under
# Wine: a silent install, what it put where, the installed counter, a silent
# uninstall, and nothing left behind. Uses the Wine prefix in WINEPREFIX.
#   PackageTest.sh WINE ZIP SETUP_EXE
set -euo pipefail
cd "$(dirname "$0")/../.."
wine=$1 zip=$2 setup=$3
wineserver=$(dirname "$wine")/wineserver
version=$(sed -n 's/^project(komponens VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=komponens-$version

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# --- The zip
expected=$(printf '%s\n' "$name/" "$name/LICENSE.txt" "$name/README.txt" "$name/komponens.exe" \
  "$name/komponens-count.exe" "$name/komponens-compare.exe" "$name/examples/" $(cd examples && ls | sed "s|^|$name/examples/|") | sort)
listed=$(cmake -E tar tf "$zip" | sort)
[ "$listed" = "$expected" ] || fail "the zip holds"$'\n'"$listed"$'\n'"instead of"$'\n'"$expected"
(cd "$work" && cmake -E tar xf "$OLDPWD/$zip")
unpacked=$work/$name
for text in LICENSE.txt README.txt; do
  # Every line ends in CR LF.
  [ "$(grep -c $'\r$' "$unpacked/$text")" = "$(wc -l <"$unpacked/$text")" ] || fail "$text has lines without CR LF"
done
cmp -s <(tr -d '\r' <"$unpacked/LICENSE.txt") LICENSE || fail "LICENSE.txt is not LICENSE"
grep -q "komponens $version for Windows" "$unpacked/README.txt" || fail "README.txt does not name version $version"
for example in examples/*.txt; do
  cmp -s "$example" "$unpacked/$example" || fail "$example differs in the zip"
done

# Only DLLs that come with Windows, and the right subsystem: no console
# window for komponens.exe.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|advapi32|msvcrt)\.dll$'
for program in komponens komponens-count komponens-compare; do
  header=$(x86_64-w64-mingw32-objdump -p "$unpacked/$program.exe")
  dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$header")
  echo "$program.exe imports:" $dlls
  while read -r dll; do
    grep -qiE "$system_dlls" <<<"$dll" || fail "$program.exe imports $dll"
  done <<<"$dlls"
  subsystem=$(sed -n 's/^Subsystem\s*\([0-9a-f]*\).*/\1/p' <<<"$header")
  want=00000003
  [ "$program" = komponens ] && want=00000002
  [ "$subsystem" = "$want" ] || fail "$program.exe has subsystem $subsystem, not $want"
done

# The icon with every render, the version block and the manifest.
exe=$unpacked/komponens.exe
wrestool -x -t 14 "$exe" >"$work/icon.ico"
icotool -l "$work/icon.ico" >"$work/icon.txt"
for size in $(cd app/icons && ls komponens-*.png | sed 's/komponens-\([0-9]*\).png/\1/'); do
  grep -q -- "--width=$size --height=$size" "$work/icon.txt" || fail "the icon has no ${size}px render"
done
# Its strings are UTF-16, each key followed by its value after a few NULs.
version_block=$(wrestool -x --raw -t 16 "$exe" | iconv -f UTF-16LE -t UTF-8 -c | tr '\0' '\n')
version_value() {
  awk -v key="$1" 'found && length($0) { print; exit }
                   length($0) >= length(key) && substr($0, length($0) - length(key) + 1) == key { found = 1 }' \
    <<<"$version_block"
}
while IFS='=' read -r field value; do
  [ "$(version_value "$field")" = "$value" ] || fail "the version block's $field is \"$(version_value "$field")\""
done <<EOF
ProductName=komponens
FileDescription=Gráf komponens számítás
FileVersion=$version
ProductVersion=$version
OriginalFilename=komponens.exe
LegalCopyright=$(grep '^Copyright' LICENSE)
EOF
manifest=$(wrestool -x --raw -t 24 "$exe")
for needle in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
              '>PerMonitorV2, PerMonitor<' '>true/pm<' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
  grep -qF -- "$needle" <<<"$manifest" || fail "the manifest lacks $needle"
done
[ "$(grep -c '<supportedOS' <<<"$manifest")" = 1 ] || fail "the manifest names more than one system"

# --- The installer
drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/komponens"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Gráf komponens számítás.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\komponens'
# What the prefix holds before, to compare with what it holds afterwards.
# The uninstaller runs from a copy in the temporary folder, which Windows
# removes at the next restart, as with every NSIS uninstaller.
snapshot() { (cd "$drive_c" && find . -path './users/*/Temp' -prune -o -print | sort); }
# An earlier run that was stopped halfway may have left an installation in
# the prefix, which the comparison would count against this one.
rm -rf "$folder" "$shortcut"
"$wine" reg delete "$key" /reg:64 /f >/dev/null 2>&1 || true
snapshot >"$work/before"

"$wine" "$setup" /S
installed=$(cd "$folder" && find . -type f | sort)
from_zip=$( (cd "$unpacked" && find . -type f; echo ./uninstall.exe) | sort)
[ "$installed" = "$from_zip" ] || fail "installed"$'\n'"$installed"$'\n'"instead of"$'\n'"$from_zip"
cmp -s "$folder/komponens.exe" "$unpacked/komponens.exe" || fail "the installed komponens.exe is not the zip's"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"

entry=$("$wine" reg query "$key" /reg:64 | tr -d '\r')
place='C:\Program Files\komponens'
for value in "DisplayName REG_SZ komponens" "DisplayVersion REG_SZ $version" \
             "Publisher REG_SZ komponens authors" "DisplayIcon REG_SZ $place\\komponens.exe" \
             "InstallLocation REG_SZ $place" "UninstallString REG_SZ \"$place\\uninstall.exe\"" \
             "QuietUninstallString REG_SZ \"$place\\uninstall.exe\" /S" \
             "NoModify REG_DWORD 0x1" "NoRepair REG_DWORD 0x1"; do
  grep -qxF "$value" <<<"$(sed 's/^ *//; s/    / /g' <<<"$entry")" || fail "the uninstall entry lacks \"$value\":"$'\n'"$entry"
done
size=$(sed -n 's/^ *EstimatedSize *REG_DWORD *//p' <<<"$entry")
[ $((size)) -gt 100 ] || fail "EstimatedSize is $size"

counted=$("$wine" "$folder/komponens-count.exe" "$place\\examples\\triangle.txt")
[ "$counted" = "Komponensek száma: 9998" ] || fail "the installed komponens-count.exe wrote \"$counted\""
# The triangle against itself and the edge 4-5 beside it: a merge of 4 and 5.
status=0
compared=$("$wine" "$folder/komponens-compare.exe" "$place\\examples\\triangle.txt" \
  "$place\\examples\\two-components.txt" | tr -d '\r') || status=$?
[ $status = 1 ] && grep -qx $'merged\t4\told 4 (size 1), 5 (size 1)\tnew 4 (size 2)' <<<"$compared" ||
  fail "the installed komponens-compare.exe ended with $status and wrote \"$compared\""

# The uninstaller hands over to a copy of itself and returns at once.
"$wine" "$folder/uninstall.exe" /S
for _ in $(seq 300); do [ -e "$folder" ] || break; sleep 0.1; done
[ ! -e "$folder" ] || fail "the installation folder is still there"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
if "$wine" reg query "$key" /reg:64 >/dev/null 2>&1; then fail "the uninstall entry is still there"; fi
"$wineserver" -w
snapshot >"$work/after"
diff "$work/before" "$work/after" || fail "the prefix differs after uninstalling"
echo "zip and installer: ok"
