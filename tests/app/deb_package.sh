#!/bin/sh
# Makes the .deb of a build tree with CPack into SCRATCH (emptied first) and
# lets lintian, Debian's package checker, judge it: any error fails (its
# warnings are printed; the programs have no manual pages yet). Exits 77 (a skip for CTest) without lintian.
#   deb_package.sh BUILD_TREE SCRATCH
set -eu
tree=$1
scratch=$2
command -v lintian >/dev/null || {
    echo "deb_package: lintian is missing"
    exit 77
}
rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$tree/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log"
    exit 1
}
set -- "$scratch"/*.deb
[ -f "$1" ] || {
    echo "deb_package: cpack made no .deb"
    exit 1
}
status=0
lintian --fail-on error "$1" >"$scratch/lintian.log" 2>&1 || status=$?
# (It also remarks that it runs as root, as the CI does.)
grep -v 'running with root privileges' "$scratch/lintian.log" || true
exit $status
