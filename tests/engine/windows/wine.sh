#!/usr/bin/env bash
# wine.sh PREFIX boot|binfmt|stop|run PROGRAM [ARGS...]
# Runs Windows programs of the tests under wine64 in a private prefix inside
# the build tree, without a display; 32-bit programs run in the same prefix
# (its 32-bit Windows half), started by wine64 through the 32-bit Wine loader.
# Fails loudly when Wine cannot run: a check of the Windows library that
# cannot run is a failed check.
#   boot    creates the prefix once (again when it lacks the 32-bit half that
#           can now be made)
#   binfmt  makes sure 32-bit Linux programs (the 32-bit Wine loader) start:
#           where the kernel cannot run them itself, registers qemu-i386-static
#           for 32-bit x86 ELF files with binfmt_misc (needs root)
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
# The 32-bit loader (Debian package wine32:i386) beside wine64.
wine32=""
for candidate in "$(dirname "$wine")/wine" /usr/lib/wine/wine "$(command -v wine || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then wine32="$candidate"; break; fi
done
server="$(dirname "$wine")/wineserver"
[ -x "$server" ] || server="$(command -v wineserver || echo wineserver)"

mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko downloads, no display driver: the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml=;winex11.drv,winewayland.drv="
unset DISPLAY WAYLAND_DISPLAY
# Where 32-bit Wine runs in qemu-i386, qemu scans its whole reserved guest
# space for every mmap, and Wine makes tens of thousands of them while it
# starts: with the default 4 GiB a program takes over two minutes to start,
# with 2 GiB and 128 MiB (a 32-bit Windows program that is not large-address
# aware uses the lower 2 GiB; Wine's own libraries and stack fit above) about
# fifteen seconds. Ignored where no qemu is involved.
export QEMU_RESERVED_VA="${QEMU_RESERVED_VA:-0x88000000}"

runs_32bit() {
  [ -n "$wine32" ] && "$wine32" --version >/dev/null 2>&1
}

case "$action" in
  boot)
    # A prefix made while 32-bit programs could not run lacks its 32-bit
    # half for good: made again when they can.
    if [ -f "$prefix/system.reg" ] && [ ! -f "$prefix/.with-32-bit" ] && runs_32bit; then
      echo "wine.sh: remaking the Wine prefix $prefix with its 32-bit half"
      "$server" -k 2>/dev/null || true
      rm -rf "$prefix"
    fi
    if [ ! -f "$prefix/system.reg" ]; then
      echo "wine.sh: creating the Wine prefix $prefix (takes a minute or two)"
      if ! timeout 480 "$wine" wineboot --init >"$prefix.boot.log" 2>&1; then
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
    if runs_32bit; then touch "$prefix/.with-32-bit"; fi
    ;;
  binfmt)
    if [ -z "$wine32" ]; then
      echo "wine.sh: the 32-bit Wine loader is not installed (Debian package wine32:i386 of the i386" \
           "architecture, installed by scripts/setup): the 32-bit talvero.dll cannot be run and this check fails" >&2
      exit 1
    fi
    runs_32bit && exit 0
    qemu="$(command -v qemu-i386-static || true)"
    if [ -z "$qemu" ]; then
      echo "wine.sh: this kernel does not run 32-bit programs and qemu-i386-static is not installed" \
           "(Debian package qemu-user-static, installed by scripts/setup): the 32-bit checks fail" >&2
      exit 1
    fi
    binfmt=/proc/sys/fs/binfmt_misc
    # The i386 ELF magic and mask of qemu's own binfmt configuration: 32-bit,
    # little-endian, executable or shared object, machine 3 (x86). F: qemu is
    # opened now, so the entry also works in other mount namespaces.
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    entry=":qemu-i386:M::$magic:$mask:$qemu:F"
    if [ "$(id -u)" -ne 0 ]; then
      echo "wine.sh: this kernel does not run 32-bit programs, and registering $qemu for them with" \
           "binfmt_misc needs root. As root, once per boot:" >&2
      echo "  mount -t binfmt_misc binfmt_misc $binfmt 2>/dev/null; printf '%s' '$entry' >$binfmt/register" >&2
      exit 1
    fi
    if [ ! -e "$binfmt/register" ]; then
      mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null || true
    fi
    if [ ! -e "$binfmt/register" ]; then
      echo "wine.sh: binfmt_misc cannot be mounted on $binfmt (a container without the right?):" \
           "32-bit programs cannot be started through $qemu, and the 32-bit checks fail" >&2
      exit 1
    fi
    [ "$(cat "$binfmt/status")" = enabled ] || echo 1 >"$binfmt/status"
    if [ -e "$binfmt/qemu-i386" ]; then
      echo 1 >"$binfmt/qemu-i386"
    else
      printf '%s' "$entry" >"$binfmt/register" 2>/dev/null || true  # or another test was first
    fi
    if ! runs_32bit; then
      echo "wine.sh: 32-bit programs still do not start after registering $qemu with binfmt_misc" \
           "($wine32 --version fails): the 32-bit checks fail" >&2
      "$wine32" --version >&2 || true
      exit 1
    fi
    echo "wine.sh: registered $qemu for 32-bit x86 programs with binfmt_misc"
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
