#!/usr/bin/env bash
# Runs a command inside an older system's userland (scripts/older-userland:
# Debian 11, glibc 2.31), as on a school's older Linux: in a private mount
# namespace the command's root is that userland, with this machine's /dev,
# /proc, /tmp (the X server's socket), the folder the command runs in and
# the user's state, runtime and temporary folders ($XDG_STATE_HOME,
# $XDG_RUNTIME_DIR, $TMPDIR, when set) mounted at the same places. The command finds only the userland's own
# libraries, so a program that starts and works there needs no newer ones.
# Needs root (unshare, chroot); exits 77, a skip for CTest, when it cannot
# make the namespace or the userland is missing.
#
# Usage: in_older_userland.sh ROOT COMMAND [ARGUMENTS...]
set -euo pipefail

root=$1
shift
if [ ! -x "$root/bin/sh" ]; then
    echo "in_older_userland: no userland at $root; skipping" >&2
    exit 77
fi
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "in_older_userland: cannot make a private mount namespace; skipping" >&2
    exit 77
fi
exec unshare --mount --propagation private bash -c '
    set -e
    root=$1
    here=$2
    shift 2
    for folder in /dev /proc /tmp "$here" ${XDG_STATE_HOME:+"$XDG_STATE_HOME"} \
        ${XDG_RUNTIME_DIR:+"$XDG_RUNTIME_DIR"} ${TMPDIR:+"$TMPDIR"}; do
        mkdir -p "$folder" "$root$folder"
        mount --rbind "$folder" "$root$folder"
    done
    exec chroot "$root" /bin/sh -c "cd \"\$0\" && exec \"\$@\"" "$here" "$@"' \
    in_older_userland "$root" "$(pwd)" "$@"
