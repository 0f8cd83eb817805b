#!/usr/bin/env bash
# Runs a command in a private mount namespace in which the installed Qt is
# gone: every libQt6 and ICU library reads as an empty file and Qt's plugin,
# library and data folders are empty. A program that starts and works there
# needs none of them. Needs root (unshare); exits 77, a skip for CTest, when
# it cannot make the namespace.
#
# Usage: without_system_qt.sh COMMAND [ARGUMENTS...]
set -euo pipefail

if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "without_system_qt: cannot make a private mount namespace; skipping" >&2
    exit 77
fi
exec unshare --mount --propagation private bash -c '
    set -e
    lib=/usr/lib/x86_64-linux-gnu
    for file in "$lib"/libQt6*.so* "$lib"/libicu*.so*; do
        [ -f "$file" ] && [ ! -L "$file" ] && mount --bind /dev/null "$file"
    done
    for folder in "$lib/qt6" /usr/share/qt6; do
        [ -d "$folder" ] && mount -t tmpfs none "$folder"
    done
    exec "$@"' without_system_qt "$@"
