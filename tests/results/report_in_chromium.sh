#!/usr/bin/env bash
# The report of the fixture class drawn by a real browser: headless Chromium
# (Debian's chromium) loads the page from the disk, with the network cut off,
# and must leave a screenshot. Exit 77 (skipped) where Chromium is missing.
#   report_in_chromium.sh ZOLVARO-RESULTS FIXTURE-FOLDER SCRATCH
set -euo pipefail
results=$1 fixtures=$2 scratch=$3
browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
    echo "chromium is missing (package chromium): skipped"
    exit 77
fi
rm -rf "$scratch"
mkdir -p "$scratch"
"$results" --output "$scratch/report.html" "$fixtures" 2>"$scratch/results.log"
timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --user-data-dir="$scratch/profile" --proxy-server=127.0.0.1:9 --proxy-bypass-list='<-loopback>' \
    --window-size=1000,1120 --screenshot="$scratch/report.png" "file://$scratch/report.html" \
    >"$scratch/chromium.log" 2>&1 || true
size=$(stat -c %s "$scratch/report.png" 2>/dev/null || echo 0)
if [ "$size" -lt 20000 ]; then
    echo "no screenshot of the report (${size} bytes); chromium said:"
    cat "$scratch/chromium.log"
    exit 1
fi
echo "report drawn: $scratch/report.png, $size bytes"
