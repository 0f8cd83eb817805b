#!/usr/bin/env bash
# Runs a command in a private mount namespace in which the system has no
# fonts: the font folders (the system's, the local ones and the user's) and
# fontconfig's caches are empty, and fontconfig reads the system's own
# configuration (a FONTCONFIG_FILE or FONTCONFIG_PATH of the caller's could
# name other folders), so that it finds no font at all (which is checked with
# fc-list before the command starts). A program that draws its
# text there draws it with faces of its own. Needs root (unshare); exits 77, a
# skip for CTest, when it cannot make the namespace.
#
# Usage: without_system_fonts.sh COMMAND [ARGUMENTS...]
set -euo pipefail

if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "without_system_fonts: cannot make a private mount namespace; skipping" >&2
    exit 77
fi
unset FONTCONFIG_FILE FONTCONFIG_PATH
exec unshare --mount --propagation private bash -c '
    set -e
    for folder in /usr/share/fonts /usr/local/share/fonts /var/cache/fontconfig \
        "$HOME/.fonts" "$HOME/.local/share/fonts" "$HOME/.cache/fontconfig"; do
        [ -d "$folder" ] && mount -t tmpfs none "$folder"
    done
    if command -v fc-list >/dev/null && [ -n "$(fc-list)" ]; then
        echo "without_system_fonts: fontconfig still finds fonts: $(fc-list | head -n 3)" >&2
        exit 1
    fi
    exec "$@"' without_system_fonts "$@"
