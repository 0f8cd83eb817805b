#!/usr/bin/env bash
# Start-up of test executables, measured as a student meets it: from the
# start of the process until its main window is shown on an X display (Xvfb).
# Runs each executable RUNS times, interleaved, and prints the median and the
# spread of each, and the ratio of each median to the first one's.
#
# Usage: first_paint.sh RUNS LABEL=EXECUTABLE [LABEL=EXECUTABLE...]
# The window is looked for every 5 ms by its title ("Zolvaro-QX (NAME)");
# each run starts in a fresh copy of the folder, with the program killed after.
set -euo pipefail

runs=$1
shift
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# One start: prints the milliseconds until the window shows; fails (status 1)
# when the program ends first.
start_once() {
    local executable=$1 folder
    folder=$(mktemp -d "$work/run-XXXXXX")
    cp "$executable" "$folder/"
    local name
    name=$(basename "$executable" .exe)
    local begin end
    begin=$(date +%s%N)
    (cd "$folder" && exec "./$(basename "$executable")" >"$folder.log" 2>&1) &
    local pid=$!
    until xdotool search --onlyvisible --name "^Zolvaro-QX \\($name\\)\$" >/dev/null 2>&1; do
        sleep 0.005
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "first_paint: $executable ended before its window showed:" >&2
            cat "$folder.log" >&2
            return 1
        fi
    done
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$folder"
    echo $(((end - begin) / 1000000))
}

labels=()
executables=()
for pair in "$@"; do
    labels+=("${pair%%=*}")
    executables+=("${pair#*=}")
done
for ((run = 0; run < runs; run++)); do
    for index in "${!executables[@]}"; do
        # A loaded X server now and then refuses a client; such a start is
        # tried again, twice at most.
        start_once "${executables[index]}" >>"$work/times-$index" ||
            start_once "${executables[index]}" >>"$work/times-$index" ||
            start_once "${executables[index]}" >>"$work/times-$index"
    done
done

first_median=""
printf '%-12s %8s %8s %8s %7s\n' what median lowest highest ratio
for index in "${!executables[@]}"; do
    sort -n "$work/times-$index" >"$work/sorted"
    count=$(wc -l <"$work/sorted")
    median=$(sed -n "$(((count + 1) / 2))p" "$work/sorted")
    [ -n "$first_median" ] || first_median=$median
    printf '%-12s %6s ms %6s ms %6s ms %7s\n' "${labels[index]}" "$median" \
        "$(head -n 1 "$work/sorted")" "$(tail -n 1 "$work/sorted")" \
        "$(awk -v a="$median" -v b="$first_median" 'BEGIN { printf "%.2f", a / b }')"
done
