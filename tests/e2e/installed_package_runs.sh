#!/usr/bin/env bash
# Builds the .deb from the build tree, unpacks it into a temporary root and
# checks that the unpacked programs run from there: the IDE opens the
# installed demo project, tvctl loads libtarvel through its RPATH, and the
# pkg-config file points into the unpacked tree.
# Usage: installed_package_runs.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_STATE_HOME=$work/state TVL_SEARCH_TARGETS=127.0.0.1
mkdir -p "$HOME"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pkg/keldra_*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root"
dpkg-deb -f "$deb" Package Depends

usr=$root/usr
missing=0
for f in bin/keldra bin/rhxsimu bin/tvctl include/tarvel.h \
         share/keldra/tvlang.dat share/keldra/tvlang2.dat share/keldra/demo/demo.tvp \
         share/keldra/help/Keldra/Keldra.hhp share/keldra/keldra.svg share/applications/keldra.desktop \
         share/icons/hicolor/scalable/apps/keldra.svg share/mime/packages/keldra.xml; do
  [ -e "$usr/$f" ] || { echo "missing from the package: $f"; missing=1; }
done
lib=$(dirname "$(find "$usr" -name 'libtarvel.so*' | head -1)")
[ -e "$lib/pkgconfig/tarvel.pc" ] || { echo "missing from the package: tarvel.pc"; missing=1; }
[ "$missing" -eq 0 ] || exit 1

grep -q '^MimeType=application/x-keldra-project;' "$usr/share/applications/keldra.desktop"
grep -q 'glob pattern="\*.tvp"' "$usr/share/mime/packages/keldra.xml"

# The installed programs load the installed libraries, not the build tree's.
for exe in keldra tvctl; do
  if ldd "$usr/bin/$exe" | grep -E 'not found|'"$build"; then
    echo "$exe does not find its libraries in the unpacked tree"; exit 1
  fi
done
loaded=$(ldd "$usr/bin/tvctl" | awk '/libtarvel/ { print $3 }')
[ "$(realpath "$(dirname "$loaded")")" = "$(realpath "$lib")" ] ||
  { echo "tvctl loads libtarvel from '$loaded'"; exit 1; }
"$usr/bin/tvctl" --help >/dev/null

pc() { PKG_CONFIG_PATH=$lib/pkgconfig pkg-config "$@" tarvel; }
[ -e "$(pc --variable=includedir)/tarvel.h" ] && [ -e "$(pc --variable=libdir)/libtarvel.so" ] ||
  { echo "pkg-config points elsewhere: $(pc --cflags --libs)"; exit 1; }

# The IDE from the unpacked tree opens the installed demo with its own data.
"$usr/bin/keldra" "$usr/share/keldra/demo/demo.tvp" &
pid=$!
for _ in $(seq 1 150); do
  xwininfo -root -tree 2>/dev/null | grep -q '"demo.tvp - Keldra V1.7"' && break
  kill -0 "$pid" 2>/dev/null || { echo "installed keldra exited early"; exit 1; }
  sleep 0.2
done
xwininfo -root -tree | grep -q '"demo.tvp - Keldra V1.7"' ||
  { echo "installed keldra shows no window titled 'demo.tvp - Keldra V1.7'"; exit 1; }
echo "installed keldra opened the installed demo"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
# Ended by the signal or by closing itself: either way it is gone, not hung or crashed.
case "$status" in
  0|143) echo "installed keldra ended with status $status" ;;
  *) echo "installed keldra ended with status $status after TERM"; exit 1 ;;
esac
