#!/usr/bin/env bash
# wine.sh PREFIX boot|stop|run PROGRAM [ARGS...]
# Runs Windows programs of the tests under wine64 in a private prefix inside
# the build tree, without a display. Fails loudly when wine64 cannot run:
# a check of the Windows library that cannot run is a failed check.
set -euo pipefail
prefix="$1"; action="$2"; shift 2

wine=""
for candidate in "$(command -v wine64 || true)" /usr/lib/wine/wine64 /usr/lib64/wine/wine64 /opt/wine-stable/bin/wine64; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then wine="$candidate"; break; fi
done
if [ -z "$wine" ]; then
  echo "wine.sh: wine64 is not installed (Debian package wine64, installed by scripts/setup):" \
       "talvero.dll cannot be run and this check fails" >&2
  exit 1
fi
server="$(dirname "$wine")/wineserver"
[ -x "$server" ] || server="$(command -v wineserver || echo wineserver)"

mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko downloads, no display driver: the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml=;winex11.drv,winewayland.drv="
unset DISPLAY WAYLAND_DISPLAY

case "$action" in
  boot)
    if [ ! -f "$prefix/system.reg" ]; then
      echo "wine.sh: creating the Wine prefix $prefix (takes a minute)"
      if ! timeout 300 "$wine" wineboot --init >"$prefix.boot.log" 2>&1; then
        echo "wine.sh: wine64 could not start ($wine wineboot --init failed); its output:" >&2
        cat "$prefix.boot.log" >&2
        exit 1
      fi
      timeout 120 "$server" -w || true
    fi
    if [ ! -f "$prefix/system.reg" ]; then
      echo "wine.sh: wine64 could not create its prefix $prefix" >&2
      exit 1
    fi
    ;;
  run)
    exec timeout 300 "$wine" "$@"
    ;;
  stop)
    "$server" -k 2>/dev/null || true
    ;;
  *)
    echo "wine.sh: unknown action $action" >&2
    exit 2
    ;;
esac
