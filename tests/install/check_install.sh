#!/usr/bin/env bash
# Installs a build into a temporary prefix, validates the menu entry, the software-centre file and
# the icons, then runs the installed program as an ordinary user until it has saved: the portfolio
# must land in that user's data folder and nothing may be written under the prefix.
#   check_install.sh BUILD_FOLDER APP_ID
set -euo pipefail
build=$(cd "$1" && pwd)
app_id=$2

work=$(mktemp -d)
chmod 755 "$work"
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
touch "$work/installed"

# Files in their places, and no folder under bin.
[ -x "$prefix/bin/mypelm" ] || fail "no $prefix/bin/mypelm"
extra=$(find "$prefix/bin" -mindepth 1 ! -name mypelm)
[ -z "$extra" ] || fail "more than the program under bin: $extra"

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net "$metainfo" >/dev/null || {
  appstreamcli validate --no-net "$metainfo" >&2 || true
  fail "appstreamcli validate $metainfo"
}

# Every icon is as large as its theme folder says (16x16, or 32 pixels for 16x16@2).
icons=0
for png in "$prefix"/share/icons/hicolor/*/apps/"$app_id".png; do
  [ -e "$png" ] || fail "no icons installed"
  folder=$(basename "$(dirname "$(dirname "$png")")")
  pixels=${folder%%x*}
  [[ $folder == *@2 ]] && pixels=$((pixels * 2))
  file -b "$png" | grep -q "^PNG image data, $pixels x $pixels," || fail "$png: $(file -b "$png")"
  icons=$((icons + 1))
done
[ "$icons" -ge 16 ] || fail "only $icons icons"
for size in 16x16 48x48 256x256 256x256@2; do
  [ -e "$prefix/share/icons/hicolor/$size/apps/$app_id.png" ] || fail "no $size icon"
done

# The manual page names every option the program lists; the package's papers are in place.
man=$prefix/share/man/man1/mypelm.1.gz
gzip -t "$man" 2>/dev/null || fail "no compressed manual page $man"
page=$(gzip -dc "$man")
options=$("$prefix/bin/mypelm" --help | grep -oE '^ +(-[^ ]+, )*--[a-z-]+' | grep -oE -- '--[a-z-]+')
[ -n "$options" ] || fail "no options in mypelm --help"
for option in $options; do
  grep -qF -- "\\-\\-${option#--}" <<<"$page" || fail "the manual page does not name $option"
done
for doc in copyright changelog.gz; do
  [ -s "$prefix/share/doc/mypelm/$doc" ] || fail "no $prefix/share/doc/mypelm/$doc"
done

# An ordinary user: root would be allowed to write the program's folder.
home=$work/home
runtime=$work/runtime
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$home" "$runtime"
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod a-w "$prefix/bin"
fi

data=$home/.local/share/mypelm
cd "$home"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/.local/share" \
  XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
  "${run_as[@]}" "$prefix/bin/mypelm" >"$work/out.txt" 2>&1 &
pid=$!

# The save at show writes the whole file; KeeperRemain is its last key.
for _ in $(seq 300); do
  if grep -q "KeeperRemain=" "$data/mypelm.ini" 2>/dev/null; then break; fi
  kill -0 "$pid" 2>/dev/null || fail "the program ended early: $(cat "$work/out.txt")"
  sleep 0.1
done
grep -q "KeeperRemain=" "$data/mypelm.ini" 2>/dev/null || fail "nothing saved in $data"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with $status: $(cat "$work/out.txt")"

[ -d "$data/Shortcuts" ] || fail "no Shortcuts folder in $data"
if [ "$(id -u)" -eq 0 ]; then
  [ "$(stat -c %u "$data/mypelm.ini")" -eq 65534 ] || fail "the file does not belong to the user"
fi
written=$(find "$prefix" -newer "$work/installed")
[ -z "$written" ] || fail "written under the prefix: $written"
[ -z "$(find "$prefix" -name '*.ini')" ] || fail "a portfolio file under the prefix"
echo "installed program saved to $data/mypelm.ini"

# Without HOME the installed program has no folder for the portfolio: an export says so and
# writes nothing.
status=0
env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
  "${run_as[@]}" "$prefix/bin/mypelm" --export "$home/report.csv" >"$work/export.txt" 2>&1 ||
  status=$?
[ "$status" -eq 1 ] || fail "an export without HOME ended with $status: $(cat "$work/export.txt")"
grep -qF "the HOME variable is not set" "$work/export.txt" ||
  fail "an export without HOME said: $(cat "$work/export.txt")"
[ ! -e "$home/report.csv" ] || fail "an export without HOME wrote $home/report.csv"
echo "an export without HOME says why"

