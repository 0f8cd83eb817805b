#!/usr/bin/env bash
# Drives the real windows under Xvfb the way a teacher and a student would,
# with real X events from xdotool: the teacher starts the creator, types the
# example document and template into their boxes, changes options (an order
# option, the window-size spinner, a toggle), presses "Создать",
# presses it again while LibreOffice converts (which starts no second build)
# and confirms; the student starts the executable found in READYTEST, types a
# name, presses Start, answers two questions by clicking, presses Stop,
# confirms and closes the result window. The protocol in STD/ and the journal are checked.
#
# Two more modes drive the runner alone, with a test packed by BUILDER from a
# copy of the example whose session asks all twelve questions in order and
# whose third question (a number) has the key 12.5:
#   two-runners: two runners of two executables are open, one over the other;
#     Alt+X in the front one closes it and leaves the one behind running (the
#     one behind holds the system-wide grab of the key), then Alt+X with the
#     focus on the root window closes that one through the grab.
#   keyboard: the same answers given twice, once with the mouse and once with
#     keys alone (xdotool key and type, no pointer motion at all: name, Enter
#     for Start, the arrows and Enter in the grid, digits for choices and
#     order steps, typed answers, F1 and Esc for a hint, Esc, Enter for "Да"
#     and for the result window); the two protocols and journal records are
#     the same but for the clock times.
#   screen-reader: under a private accessibility bus (dbus-daemon and
#     at-spi2-core's bus launcher) read_accessible_tree.py reads the runner's
#     controls as a screen reader does while keys drive a session; skipped
#     (77) without python3-pyatspi or at-spi2-core.
#   resume: a runner killed (SIGKILL) in the middle of a session; at the next
#     start a new pupil types a name and presses Enter as the offer's question
#     comes up, and the question is still open after it; a quiet moment
#     later Enter ("Да") takes the session up, the keys go on in its grid and
#     the pupil ends it. Killed again in another session (with a group), the
#     next start's question is closed by Alt+F4: the runner ends, and the
#     session has ended as its record left it. Each session leaves one
#     protocol and one journal record with its pupil's name and group that
#     says it was interrupted, and no session record behind.
#   clock: a one-minute test whose runner is killed five times in its
#     session keeps its minute, within five seconds a kill; its table row
#     counts the interruptions, the downtime and the seconds worked.
#   fonts: the runner between sessions, started once as it is and once
#     through LAUNCHER (a command that takes the system's fonts away, say):
#     the two pictures of its window, cut from the X server's frame buffer,
#     are the same to the byte, text and all.
#   signals: a pupil types "12,5" into the number box of question 3, which is
#     taken as a right answer; SIGTERM during the session writes its protocol
#     and journal record and leaves no scratch folder in $TMPDIR; a runner
#     killed with SIGKILL leaves its folder, which the next start removes;
#     SIGTERM while the question "Вы закончили работу ?" is open ends that
#     session once; SIGHUP and SIGINT between sessions end the runner cleanly;
#     SIGTERM and SIGHUP end the creator as its close button does, leaving no
#     scratch folder.
#
# One more drives the Windows creator under Wine where no office suite is:
#   wine-teacher-and-student: the teacher types the path of a .docx written by
#     a word processor (tests/creator/fixtures/reader/reader.docx) into the
#     Windows creator, presses "Создать" and confirms; the creator's own
#     reader builds it into READYTEST/reader.exe, which the student then takes
#     under Wine as above (two choice answers of its three questions).
#
# Usage: drive_windows.sh teacher-and-student PROGRAM SOURCE_DIR SCRATCH_DIR
#        drive_windows.sh wine-teacher-and-student PROGRAM SOURCE_DIR SCRATCH_DIR LAUNCHER...
#        drive_windows.sh student BUILDER MASTER SOURCE_DIR SCRATCH_DIR [LAUNCHER...]
#        drive_windows.sh two-runners|signals|resume|keyboard|screen-reader BUILDER MASTER SOURCE_DIR SCRATCH_DIR
#        drive_windows.sh fonts BUILDER MASTER SOURCE_DIR SCRATCH_DIR LAUNCHER...
# (ZOLVARO_XVFB_ON_FAILURE, when set, is a command run on a failure while the
# display is still up, for instance one that saves a picture of the screen.)
# PROGRAM is a built or released Zolvaro.exe with the manual help/ beside it;
# both are copied into SCRATCH_DIR (emptied first) so that READYTEST/ and
# zolvaro.cfg are written there. The student
# mode skips the teacher: BUILDER (zolvaro-build) packs the example into a copy
# of MASTER, which may be a Zolvaro.exe for another system, and the test
# executable is started through LAUNCHER (wine, say, or a command that hides
# the installed Qt). The grid's rows are clicked where the runner's accessible
# tree says they are, read through a private accessibility bus (under Wine at
# their design places). Exits 77 (a skip for CTest) when Xvfb, xdpyinfo or
# xdotool (for two-runners also xwininfo; for a Linux program dbus-daemon,
# at-spi2-core and python3-pyatspi) is missing. Every wait polls with a bound; everything started here is stopped
# at the end by its process id.
set -euo pipefail

mode=$1
shift
launcher=()
case $mode in
teacher-and-student)
    program=$1
    source_dir=$2
    scratch=$3
    ;;
wine-teacher-and-student)
    program=$1
    source_dir=$2
    scratch=$3
    shift 3
    launcher=("$@")
    ;;
student | two-runners | signals | resume | clock | keyboard | screen-reader | fonts)
    builder=$1
    master=$2
    source_dir=$3
    scratch=$4
    shift 4
    launcher=("$@")
    ;;
*)
    echo "drive_windows: unknown mode $mode" >&2
    exit 2
    ;;
esac

# A Linux program draws through xcb; a Windows one under Wine through Wine.
under_wine=0
[ ${#launcher[@]} -gt 0 ] && [ "$(basename "${launcher[0]}")" = wine ] && under_wine=1

tools=(Xvfb xdotool xdpyinfo)
[ "$mode" != two-runners ] || tools+=(xwininfo)
# The system's Python, where Debian's python3-pyatspi lives. A Linux program's
# controls are found where its accessible tree says they are (grid_rows.py),
# through a private accessibility bus; a Windows program under Wine has none.
system_python=/usr/bin/python3
at_spi_launcher=/usr/libexec/at-spi-bus-launcher
if ((!under_wine)); then
    tools+=(dbus-daemon)
    if ! [ -x "$at_spi_launcher" ] || ! "$system_python" -c 'import pyatspi' 2>/dev/null; then
        echo "drive_windows: at-spi2-core or python3-pyatspi is not installed; skipping"
        exit 77
    fi
fi
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "drive_windows: $tool is not installed; skipping"
        exit 77
    fi
done

pids=()
# Stops what is still running, the programs before the X server.
stop_all() {
    local index
    for ((index = ${#pids[@]} - 1; index >= 0; index--)); do
        kill "${pids[index]}" 2>/dev/null || true
        wait "${pids[index]}" 2>/dev/null || true
    done
}
trap stop_all EXIT

fail() {
    echo "drive_windows: FAILED: $*" >&2
    # What the programs said, so that a failure far away can be read here.
    if [ -n "${xvfb:-}" ] && ! kill -0 "$xvfb" 2>/dev/null; then
        echo "drive_windows: the X server (process $xvfb) has ended" >&2
    fi
    local log
    for log in "$scratch"/*.log; do
        [ -s "$log" ] || continue
        echo "--- the last lines of ${log##*/}:" >&2
        tail -n 15 "$log" >&2
    done
    [ -z "${ZOLVARO_XVFB_ON_FAILURE:-}" ] || $ZOLVARO_XVFB_ON_FAILURE
    exit 1
}

# wait_until SECONDS COMMAND...: polls COMMAND every 0.1 s until it succeeds;
# fails the test after SECONDS.
wait_until() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    while ((tries-- > 0)); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    fail "timed out after ${seconds}s waiting for: $*"
}

rm -rf "$scratch"
mkdir -p "$scratch/runtime"
chmod 700 "$scratch/runtime"
if [ "$mode" = teacher-and-student ] || [ "$mode" = wine-teacher-and-student ]; then
    # The program and its manual, as a release lays them out, in a folder of
    # their own: a creator that missed its manual would warn before its window.
    [ -f "$(dirname "$program")/help/index.html" ] || fail "no help/ beside $program"
    cp "$program" "$scratch/Zolvaro.exe"
    cp -r "$(dirname "$program")/help" "$scratch/help"
else
    mkdir -p "$scratch/READYTEST"
    # The options the teacher sets below: shuffled by the test, the grid open
    # while a question is, the runner at 800 x 600. The runner alone takes
    # every question in order, the third with a key of two integer digits.
    document=$source_dir/examples/physics.doc
    mix=2
    if [ "$mode" != student ]; then
        document=$scratch/physics.fodt
        mix=1
        sed -e 's/:12:20:10\[HEADER\]/:12:20:12[HEADER]/' -e 's/\[ANSW\]N1\.5\[ANSW\]/[ANSW]N12.5[ANSW]/' \
            "$source_dir/examples/physics.fodt" >"$document"
    fi
    "$builder" --office 2 --mix $mix --next 0 --screen 2 --master "$master" \
        --template "$source_dir/examples/protocol.rtf" \
        "$document" "$scratch/READYTEST/" >"$scratch/build.log" 2>&1 ||
        { cat "$scratch/build.log" >&2; echo "drive_windows: FAILED: the build" >&2; exit 1; }
fi

# The X server picks a free display number itself and writes it to the
# descriptor given by -displayfd once it accepts clients: two drives, or a
# drive and any other X server on the machine, never share a display, and no
# number is guessed. (A server going away gives up its lock, the claim on its
# number, only after it has removed its socket.)
xvfb_answers() {
    xdpyinfo -display ":$1" >/dev/null 2>&1
}
# The screen's pixels are kept in $scratch/Xvfb_screen0 (-fbdir), for pictures.
# Without -noreset the server resets whenever its last client leaves, and a
# program connecting in that moment (the creator right after xdpyinfo, say) is
# dropped: "could not connect to display".
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -fbdir "$scratch" 3>"$scratch/display" \
    >>"$scratch/xvfb.log" 2>&1 &
xvfb=$!
pids+=($xvfb)
for _ in $(seq 200); do
    [ -s "$scratch/display" ] && break
    kill -0 $xvfb 2>/dev/null || fail "the X server ended at its start: $(tail -n 5 "$scratch/xvfb.log")"
    sleep 0.05
done
display=$(head -n 1 "$scratch/display")
[ -n "$display" ] || fail "the X server named no display"
xvfb_answers "$display" || fail "the X server on :$display does not answer"
export DISPLAY=":$display"
export XDG_RUNTIME_DIR="$scratch/runtime"
# The runners keep their session records here, apart from the user's own.
export XDG_STATE_HOME="$scratch/state"
if ((under_wine)); then
    unset QT_QPA_PLATFORM
else
    export QT_QPA_PLATFORM=xcb
    # A private session bus with its own accessibility bus, for this drive's
    # programs only, which always speak to it.
    dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$scratch/bus-address" \
        4>"$scratch/bus-pid"
    pids+=($(cat "$scratch/bus-pid"))
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$scratch/bus-address")
    "$at_spi_launcher" --launch-immediately >"$scratch/at-spi.log" 2>&1 &
    pids+=($!)
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
fi
echo "drive_windows: Xvfb on $DISPLAY, scratch $scratch"

# The program's windows are frameless; they are found by their X class and
# their title, and clicked at their design places plus the window's position.
main_window=""
find_main_window() {
    main_window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$main_window" ]
}

# Sets X, Y, WIDTH, HEIGHT (and WINDOW) from a window's geometry.
read_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
}

# Qt names the X class of its windows after the program; Wine after the file.
window_class=Zolvaro

# A visible window of the program other than the main window (a message
# dialog or the result window); its id in `dialog`.
dialog=""
find_dialog() {
    local id
    dialog=""
    for id in $(xdotool search --onlyvisible --class "$window_class" 2>/dev/null); do
        if [ "$id" != "$main_window" ] && read_geometry "$id" && ((WIDTH > 50)); then
            dialog=$id
            return 0
        fi
    done
    return 1
}
# True once the window with id $1 is no longer shown.
window_gone() {
    ! xdotool search --onlyvisible --class "$window_class" 2>/dev/null | grep -qx "$1"
}

# click_at LEFT TOP: a click at a place in the main window.
click_at() {
    read_geometry "$main_window"
    xdotool mousemove --sync $((X + $1)) $((Y + $2)) click 1
}

# press_dialog_button first|second|only: waits for a dialog, clicks one of its
# buttons (a message dialog's two buttons are 120 wide, 5 apart around the
# middle, 30 rows above the bottom; a single one is in the middle) and waits
# for that dialog to go (the next one may already be up).
press_dialog_button() {
    wait_until 20 find_dialog
    read_geometry "$dialog"
    local column=$((WIDTH / 2))
    case $1 in
    first) column=$((WIDTH / 2 - 65)) ;;
    second) column=$((WIDTH / 2 + 65)) ;;
    esac
    xdotool mousemove --sync $((X + column)) $((Y + HEIGHT - 29)) click 1
    wait_until 10 window_gone "$dialog"
}

# The rows of the runner's question grid, each "COLUMN ROW WIDTH HEIGHT" on the
# screen, read from the accessible tree of the runner's window (titled
# $grid_window) at the first click on a row after the runner started, when a
# session has filled the grid; under Wine, which has no accessibility bus for
# a Windows program, the rows' design places (20 high from row 79, the grid
# from column 716) in the main window.
grid_window=""
grid_rows=()
read_grid_rows() {
    grid_rows=()
    if ((under_wine)); then
        read_geometry "$main_window"
        local row
        for row in $(seq 12); do
            grid_rows+=("$((X + 716)) $((Y + 79 + 20 * (row - 1))) 55 20")
        done
        return
    fi
    mapfile -t grid_rows < <("$system_python" "$source_dir/tests/xvfb/grid_rows.py" "$grid_window")
    ((${#grid_rows[@]} > 0)) || fail "the grid of \"$grid_window\" shows no rows"
    printf "%s\n" "${grid_rows[@]}" >"$scratch/grid-rows"
}

# open_row ROW: a double click in the middle of a grid row (rows count from 1).
open_row() {
    ((${#grid_rows[@]} > 0)) || read_grid_rows
    ((${1} <= ${#grid_rows[@]})) || fail "the grid has no row $1 (${#grid_rows[@]} rows)"
    local column row width height
    read -r column row width height <<<"${grid_rows[$1 - 1]}"
    xdotool mousemove --sync $((column + width / 2)) $((row + height / 2)) click --repeat 2 --delay 60 1
}

# expect_clean_exit PID WHAT: waits for a program to end and fails unless its
# exit status is 0 (under the sanitizers a leak or an error makes it non-zero).
expect_clean_exit() {
    wait_until 20 bash -c "! kill -0 $1 2>/dev/null"
    local status=0
    wait "$1" || status=$?
    local remaining=() pid
    for pid in "${pids[@]}"; do
        [ "$pid" = "$1" ] || remaining+=("$pid")
    done
    pids=("${remaining[@]}")
    ((status == 0)) || fail "$2 ended with status $status"
}

type_into_box() {
    click_at "$1" "$2"
    xdotool key ctrl+a
    xdotool type --delay 10 "$3"
}

# --- The teacher: the creator window ("WinGen", 800 x 520).
teacher() {
# LibreOffice converts the example in well under a second here; started
# through a wrapper that first waits two seconds, it is still converting when
# the second press on "Создать" comes.
soffice=$(command -v soffice) || fail "soffice is not installed"
printf '#!/bin/sh\nsleep 2\nexec %q "$@"\n' "$soffice" >"$scratch/slow-soffice"
chmod +x "$scratch/slow-soffice"
(cd "$scratch" && ZOLVARO_SOFFICE="$scratch/slow-soffice" exec ./Zolvaro.exe >creator.log 2>&1) &
creator=$!
pids+=($creator)
wait_until 20 find_main_window '^Zolvaro-QX$'
! xdotool search --onlyvisible --name '^Warning$' >/dev/null 2>&1 ||
    fail "the creator warns at its start (its manual is not found)"
read_geometry "$main_window"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 520 ] || fail "creator window is ${WIDTH}x$HEIGHT"

type_into_box 300 97 "$source_dir/examples/physics.doc"  # txtFP
type_into_box 300 132 "$source_dir/examples/protocol.rtf" # txtFP1
click_at 58 253  # ImMix_2: "По тесту" (shuffled)
click_at 58 413  # ImageNext: the grid stays open while a question is open
click_at 740 396 # spnScr up: "Минимальный размер", the runner at 800 x 600
# "spnOle" stays: a first start without Microsoft Word chose OpenOffice.org.
click_at 687 100 # ButCreate
# A second press while LibreOffice converts (the window handles its events
# meanwhile) is refused: no second build, no second report. It comes after
# the double-click interval and at another point of the button, so that it is
# a press of its own (one on the very same pixel never reached the button,
# even before the window refused input).
sleep 0.8
find_dialog && fail "a dialog came up before the conversion could have ended"
click_at 660 95 # ButCreate again
press_dialog_button first # "Продолжить"
# The build converts the document with LibreOffice; its report has one button.
wait_until 180 test -x "$scratch/READYTEST/physics.exe"
press_dialog_button only
for _ in $(seq 20); do
    find_dialog && fail "a second build spoke up after the first: $(xdotool getwindowname "$dialog")"
    sleep 0.1
done
built=$(cd "$scratch/READYTEST" && ls -- *.exe)
[ "$built" = physics.exe ] || fail "READYTEST holds other executables than physics.exe: $built"
# Mix, Ind, Next, Timer, Rep, Auto, Hint, Stat, Log, Clr, Scr, Ole, then the paths.
head -c 25 "$scratch/zolvaro.cfg" | grep -qxF '2,1,0,1,1,1,1,1,1, 1,2,2,' ||
    fail "zolvaro.cfg does not hold the changed options: $(head -c 80 "$scratch/zolvaro.cfg")"
click_at 782 14 # the window's close button
expect_clean_exit $creator "the creator"
}
[ "$mode" != teacher-and-student ] || teacher

# --- The teacher with the Windows creator under Wine and no office suite.
# The test executable, its expected journal count and whether a protocol is
# written (the .docx is built without a template).
test_name=physics
remaining=8
with_protocol=1
wine_teacher() {
window_class=Zolvaro.exe
cp "$source_dir/tests/creator/fixtures/reader/reader.docx" "$scratch/reader.docx"
(cd "$scratch" && exec "${launcher[@]}" ./Zolvaro.exe >creator.log 2>&1) &
creator=$!
pids+=($creator)
wait_until 90 find_main_window '^Zolvaro-QX$'
read_geometry "$main_window"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 520 ] || fail "creator window is ${WIDTH}x$HEIGHT"
# The path as Windows names it: Wine's drive Z: is the root.
type_into_box 300 97 "Z:${scratch//\//\\}\\reader.docx" # txtFP
click_at 58 413           # ImageNext: the grid stays open while a question is open
click_at 740 396          # spnScr up: "Минимальный размер", the runner at 800 x 600
click_at 687 100          # ButCreate
press_dialog_button first # "Продолжить"
wait_until 60 test -s "$scratch/READYTEST/reader.exe"
press_dialog_button only  # "Исполняемый файл создан!"
click_at 782 14           # the window's close button
expect_clean_exit $creator "the creator under Wine"
test_name=reader
remaining=1
with_protocol=0
}
[ "$mode" != wine-teacher-and-student ] || wine_teacher

# --- The runner alone.
test_folder=$scratch/READYTEST
# The scratch folders the runners make, in a temporary directory of the test's.
export TMPDIR=$scratch/tmp
mkdir -p "$TMPDIR"
scratch_folders() {
    find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'zolvaro-*'
}
expect_folders() {
    local count
    count=$(scratch_folders | wc -l)
    ((count == $1)) || fail "$2: $count scratch folders in $TMPDIR, not $1: $(scratch_folders)"
}

# start_runner FOLDER NAME: starts FOLDER/NAME.exe; its process in `runner`,
# its window in `main_window`.
start_runner() {
    (cd "$1" && exec "./$2.exe" >>"$scratch/runner-$2.log" 2>&1) &
    runner=$!
    pids+=($runner)
    wait_until 20 find_main_window "^Zolvaro-QX \\($2\\)\$"
    grid_window="Zolvaro-QX ($2)"
    grid_rows=()
}

# forget_process PID: a process killed here and waited for.
forget_process() {
    wait "$1" 2>/dev/null || true
    local remaining=() pid
    for pid in "${pids[@]}"; do
        [ "$pid" = "$1" ] || remaining+=("$pid")
    done
    pids=("${remaining[@]}")
}

two_runners() {
    mkdir -p "$scratch/SECOND"
    cp "$test_folder/physics.exe" "$scratch/SECOND/second.exe"
    start_runner "$test_folder" physics
    local behind=$runner behind_window=$main_window
    start_runner "$scratch/SECOND" second
    local front=$runner front_window=$main_window
    xdotool windowraise "$front_window" windowfocus --sync "$front_window"
    xdotool key alt+x
    wait_until 20 bash -c "! kill -0 $front 2>/dev/null || ! kill -0 $behind 2>/dev/null"
    kill -0 $behind 2>/dev/null || fail "Alt+X in the front runner closed the one behind"
    expect_clean_exit $front "the front runner"
    sleep 0.5
    kill -0 $behind 2>/dev/null || fail "the runner behind ended as well"
    # With the focus on no window of ours (the root window) the key is the
    # system-wide one: the grab's holder, the runner behind, takes it.
    local root
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    xdotool windowfocus --sync "${root:-$behind_window}"
    xdotool key alt+x
    expect_clean_exit $behind "the runner behind"
    expect_folders 0 "after both runners closed"
    echo "drive_windows: passed (each Alt+X closed the runner in front)"
}

# answer_question_three NAME: starts a session for NAME and answers question
# 3, a number with the key 12.5, with "12,5".
answer_question_three() {
    type_into_box 370 52 "$1"    # txtFio
    click_at 752 50              # Start
    open_row 3                   # question 3
    sleep 0.5
    type_into_box 590 522 "12,5" # txtDV, the number box (mask 99.9)
    click_at 590 561             # OtR ("Ok")
    sleep 1
    ! find_dialog || fail "the answer 12,5 was refused"
}

signals() {
    start_runner "$test_folder" physics
    expect_folders 1 "a runner is running"
    name="Petrov Oleg"
    answer_question_three "$name"
    kill -TERM $runner
    expect_clean_exit $runner "the runner ended by SIGTERM during a session"
    local protocol="$test_folder/STD/${name}_1.rtf"
    test -s "$protocol" || fail "SIGTERM lost the session's protocol"
    grep -q "$name" "$protocol" || fail "the protocol does not name the student"
    local journal_text
    journal_text=$(iconv -f WINDOWS-1251 -t UTF-8 "$test_folder/physics.log")
    grep -q "$name" <<<"$journal_text" || fail "SIGTERM lost the journal record"
    # One right answer, "12,5" for the key 12.5, and the other eleven left.
    grep -qF "Верно - 1   Неверно - 0   Осталось - 11" <<<"$journal_text" ||
        fail "the journal does not count 12,5 as the one right answer: $journal_text"
    expect_folders 0 "after SIGTERM"

    start_runner "$test_folder" physics
    local stale
    stale=$(scratch_folders)
    kill -KILL $runner
    forget_process $runner
    expect_folders 1 "after SIGKILL"
    start_runner "$test_folder" physics
    [ ! -e "$stale" ] || fail "the start left the killed runner's folder $stale"
    expect_folders 1 "the start after SIGKILL"

    # SIGTERM while "Вы закончили работу ?" is open over a session with one
    # answer (a session without any writes nothing): it ends as on "Да", once.
    name="Sidorov Ivan"
    answer_question_three "$name"
    click_at 752 50 # Stop
    wait_until 20 find_dialog
    kill -TERM $runner
    expect_clean_exit $runner "the runner ended by SIGTERM over the question"
    test -s "$test_folder/STD/${name}_1.rtf" || fail "SIGTERM over the question lost the protocol"
    journal_text=$(iconv -f WINDOWS-1251 -t UTF-8 "$test_folder/physics.log")
    (($(grep -c "$name" <<<"$journal_text") == 1)) || fail "not one journal record: $journal_text"
    expect_folders 0 "after SIGTERM over the question"

    local signal
    for signal in HUP INT; do
        start_runner "$test_folder" physics
        kill -$signal $runner
        expect_clean_exit $runner "the runner ended by SIG$signal"
        expect_folders 0 "after SIG$signal"
    done

    # The creator (a copy of the master with its manual), its office suite
    # starting in the background, ended by SIGTERM and by SIGHUP (a logout):
    # it closes as by its close button and leaves no scratch folder.
    mkdir -p "$scratch/creator"
    cp "$master" "$scratch/creator/Zolvaro.exe"
    cp -r "$(dirname "$master")/help" "$scratch/creator/help"
    local creator
    for signal in TERM HUP; do
        (cd "$scratch/creator" && XDG_CACHE_HOME="$scratch/cache" exec ./Zolvaro.exe \
            >>"$scratch/creator.log" 2>&1) &
        creator=$!
        pids+=($creator)
        wait_until 20 find_main_window '^Zolvaro-QX$'
        kill -$signal $creator
        expect_clean_exit $creator "the creator ended by SIG$signal"
        expect_folders 0 "after the creator's SIG$signal"
    done
    echo "drive_windows: passed (SIGTERM, SIGKILL, SIGHUP, SIGINT; the decimal comma; the creator)"
}

# The answers of both sessions, by question in order: 1 choice (key 0100)
# "0100", 2 choice (01101) "01100", 3 number (12.5) "12.5", 4 left, 5 number
# (3) "4", 6 and 7 left, 8 date "04.10.1957", 9 order (1342) two steps of
# label 1, 10 to 12 left. After each answer the next unanswered question
# opens by itself (the automatic advance).
mouse_session() {
    type_into_box 370 52 "$1" # txtFio
    click_at 752 50           # Start
    open_row 1                # question 1
    click_at 455 524          # BOt2
    click_at 590 561          # OtR
    open_row 2                # question 2
    click_at 455 524          # BOt2
    click_at 500 524          # BOt3
    click_at 590 561
    open_row 3                # question 3
    type_into_box 590 522 "12.5"
    click_at 590 561
    open_row 5                # question 5
    type_into_box 590 522 "4"
    click_at 590 561
    open_row 8                # question 8
    type_into_box 590 522 "04101957"
    click_at 590 561
    open_row 9                # question 9
    click_at 410 524          # lblAn1
    click_at 410 524
    click_at 590 561
    click_at 752 50           # Stop
    press_dialog_button first # "Да"
    press_dialog_button only  # the result window
}

# Keys only: the window is given the keyboard focus (no pointer motion), and
# the pointer is where it was at the end.
keyboard_session() {
    local pointer_before pointer_after
    pointer_before=$(xdotool getmouselocation)
    xdotool windowfocus --sync "$main_window"
    xdotool type --delay 10 "$1"
    xdotool key Return           # Start: the grid has the focus
    xdotool key Down Return      # row 1
    xdotool key 2 Return         # question 2 opens by itself
    xdotool key 2 3 Return       # question 3, which has a hint
    xdotool key F1
    wait_until 20 find_dialog
    local hint=$dialog
    xdotool key Escape
    wait_until 10 window_gone "$hint"
    xdotool type --delay 10 "12.5"
    xdotool key Return           # question 4 opens
    xdotool key Down Return      # row 5
    xdotool type --delay 10 "4"
    xdotool key Return           # question 6 opens
    xdotool key Down Down Return # row 8
    xdotool type --delay 10 "04101957"
    xdotool key Return           # question 9 opens
    xdotool key 1 1 3 BackSpace Return
    xdotool key Escape           # "Вы закончили работу ?"
    wait_until 20 find_dialog
    local question=$dialog
    xdotool key Return           # "Да"
    wait_until 10 window_gone "$question"
    wait_until 20 find_dialog
    local result=$dialog
    xdotool key Return           # the result window
    wait_until 10 window_gone "$result"
    pointer_after=$(xdotool getmouselocation)
    [ "$pointer_before" = "$pointer_after" ] || fail "the pointer moved: $pointer_before, $pointer_after"
}

# A protocol or the journal with its clock times (hh:mm) blotted out, and
# the seconds each question was open (the last cell of a protocol's question
# row), which follow the real clock here; the window tests compare them.
without_times() {
    iconv -f WINDOWS-1251 -t UTF-8 "$1" | tr -d '\r' |
        sed -E -e 's/[0-9]{2}:[0-9]{2}(:[0-9]{2})?/hh:mm/g' -e 's/ *[0-9]+\}\\cell\\row/s}\\cell\\row/g'
}

keyboard() {
    start_runner "$test_folder" physics
    local name="Ivanov Petr"
    mouse_session "$name"
    wait_until 20 test -s "$test_folder/STD/${name}_1.rtf"
    keyboard_session "$name"
    wait_until 20 test -s "$test_folder/STD/${name}_2.rtf"
    xdotool key alt+x
    expect_clean_exit $runner "the runner"
    diff <(without_times "$test_folder/STD/${name}_1.rtf") \
        <(without_times "$test_folder/STD/${name}_2.rtf") >"$scratch/protocols.diff" ||
        fail "the keyboard's protocol differs from the mouse's: $(head -c 2000 "$scratch/protocols.diff")"
    local journal
    journal=$(without_times "$test_folder/physics.log")
    local records
    records=$(grep -c "Ivanov Petr" <<<"$journal")
    ((records == 2)) || fail "the journal holds $records records, not 2"
    # The journal's two records, each from its name line to the next record.
    awk '/Ivanov Petr/ { n++ } { print > ("'"$scratch"'/record-" n) }' <<<"$journal"
    # (The separator after a record belongs to none.)
    diff <(grep -v -e '^-*$' "$scratch/record-1") <(grep -v -e '^-*$' "$scratch/record-2") \
        >"$scratch/journal.diff" ||
        fail "the keyboard's journal record differs: $(cat "$scratch/journal.diff")"
    grep -q "Верно - 3   Неверно - 3   Осталось - 6" "$scratch/record-1" ||
        fail "the sessions did not count as planned: $(cat "$scratch/record-1")"
    echo "drive_windows: passed (the keyboard's session equals the mouse's)"
}

screen_reader() {
    start_runner "$test_folder" physics
    xdotool windowfocus --sync "$main_window"
    "$system_python" "$source_dir/tests/xvfb/read_accessible_tree.py" ||
        fail "the accessible tree"
    # The script leaves the stop question open.
    wait_until 20 find_dialog
    xdotool key Return # "Да"
    wait_until 20 find_dialog
    xdotool key Return # the result window
    sleep 0.5
    xdotool key alt+x
    expect_clean_exit $runner "the runner"
    echo "drive_windows: passed (the accessible tree as a screen reader reads it)"
}

# answer_three_by_keys NAME [GROUP]: the session of answer_question_three by
# keys after the name (and group) boxes: Enter starts, the arrows and Enter
# open question 3 from the grid, "12,5" and Enter answer it.
answer_three_by_keys() {
    type_into_box 370 52 "$1"                    # txtFio
    [ -z "${2:-}" ] || type_into_box 630 52 "$2" # txtGrup
    xdotool key Return                           # Start: the grid has the focus
    xdotool key Down Down Down Return            # row 3
    sleep 0.3
    xdotool type --delay 10 "12,5"
    xdotool key Return
    sleep 1
    ! find_dialog || fail "the answer 12,5 was refused"
}

# expect_no_session_record WHAT: no runner left a session record behind.
expect_no_session_record() {
    local left
    left=$(find "$XDG_STATE_HOME" -type f 2>/dev/null | wc -l)
    ((left == 0)) || fail "$1: session records left: $(find "$XDG_STATE_HOME" -type f)"
}

# expect_one_record NAME NOTE: the journal holds one record for NAME, with one
# right answer and the note on its interruption.
expect_one_record() {
    test -s "$test_folder/STD/${1}_1.rtf" || fail "no protocol for $1"
    local journal_text
    journal_text=$(iconv -f WINDOWS-1251 -t UTF-8 "$test_folder/physics.log")
    (($(grep -c "$1" <<<"$journal_text") == 1)) || fail "not one journal record for $1: $journal_text"
    grep -A6 "$1" <<<"$journal_text" | grep -qF "Верно - 1   Неверно - 0   Осталось - 11" ||
        fail "the record of $1 lost the answer given before the kill: $journal_text"
    grep -A6 "$1" <<<"$journal_text" | grep -qF "$2" || fail "the record of $1 lacks \"$2\""
    grep "$1" "$test_folder/STD/${1}_1.rtf" >/dev/null || fail "the protocol does not name $1"
    [ -z "${3:-}" ] || grep -A1 "$1" <<<"$journal_text" | grep -qF "Группа $3" ||
        fail "the record of $1 lacks the group $3: $journal_text"
}

# offer_is_open WHY: the offer's question, a dialog over the runner, is up
# and still open after a while; fails with WHY otherwise.
offer_is_open() {
    local tries=200
    until find_dialog; do
        ((tries-- > 0)) || fail "$1 (no question is open)"
        sleep 0.1
    done
    local offer=$dialog
    sleep 0.5
    window_gone "$offer" && fail "$1"
    dialog=$offer
}

resume() {
    start_runner "$test_folder" physics
    name="Kuznetsova Anna"
    answer_three_by_keys "$name"
    kill -KILL $runner
    forget_process $runner
    start_runner "$test_folder" physics
    # The next pupil types at once, blind, and ends with Enter, for longer
    # than the question's quiet period: what comes before the question goes
    # nowhere, and nothing typed or pressed as it shows answers it.
    xdotool type --delay 120 "Novikov Pavel Sergeevich"
    xdotool key Return
    offer_is_open "Enter typed as the question came up answered it"
    local offer=$dialog
    sleep 1.5
    xdotool key Return        # a quiet moment later: "Да"
    wait_until 10 window_gone "$offer"
    sleep 0.5
    ! find_dialog || fail "the session taken up shows another message"
    # Question 4 (a number, key 2.25), which the automatic advance opened
    # before the kill, is open again with the focus in its box: what is typed
    # now is its answer (a second right one).
    xdotool type --delay 10 "2.25"
    xdotool key Return
    sleep 0.5
    click_at 752 50           # Stop
    press_dialog_button first # "Вы закончили работу ?" - "Да"
    press_dialog_button only  # the result window's Ok
    test -e "$test_folder/STD/Novikov Pavel Sergeevich_1.rtf" && fail "the new pupil took the session over"
    local journal_text
    journal_text=$(iconv -f WINDOWS-1251 -t UTF-8 "$test_folder/physics.log")
    grep -A6 "$name" <<<"$journal_text" | grep -qF "Верно - 2   Неверно - 0   Осталось - 10" ||
        fail "the keys after \"Да\" did not answer question 1 in the session: $journal_text"
    grep -A6 "$name" <<<"$journal_text" | grep -qF "Сеанс прерывался и был продолжен" ||
        fail "the record of $name lacks its note: $journal_text"
    expect_no_session_record "the session taken up and ended"

    name="Orlova Maria"
    answer_three_by_keys "$name" "FI-11"
    kill -KILL $runner
    forget_process $runner
    start_runner "$test_folder" physics
    offer_is_open "the question went by itself"
    xdotool key alt+F4        # at the question: the session ends, then the runner
    expect_clean_exit $runner "the runner closed at the question"
    expect_one_record "$name" "Сеанс прервался и завершён по последней записи" "FI-11"
    expect_no_session_record "the session ended at the question"
    echo "drive_windows: passed (a killed session taken up past blind keys, another ended by Alt+F4)"
}

# A one-minute test whose runner is killed five times in its session: each
# kill may gain the pupil the seconds since the clocks were last written (at
# most five), never the minute the runner was down or the part of the minute
# it stopped in. The seconds the runner ran are measured here, from each "Да"
# (or "Start") to the kill and to "Время вышло !"; the table's working
# seconds and interruptions are read too.
clock() {
    local folder=$scratch/CLOCK
    mkdir -p "$folder"
    sed -e 's/:12:20:10\[HEADER\]/:12:1:12[HEADER]/' "$source_dir/examples/physics.fodt" \
        >"$scratch/clock.fodt"
    "$builder" --office 2 --mix 1 --next 0 --screen 2 --master "$master" \
        "$scratch/clock.fodt" "$folder/" >"$scratch/clock-build.log" 2>&1 ||
        fail "the build of the one-minute test: $(cat "$scratch/clock-build.log")"
    local name="Smirnov Ilya" worked=0 began now kill
    start_runner "$folder" clock
    began=$(date +%s%N)
    answer_question_three "$name" # a session with an answer has results
    for kill in 1 2 3 4 5; do
        sleep 7
        kill -KILL $runner
        now=$(date +%s%N)
        forget_process $runner
        worked=$((worked + (now - began) / 1000000))
        sleep 2 # the runner is down
        start_runner "$folder" clock
        sleep 1.5 # the question takes no click as it appears
        press_dialog_button first # "Продолжить прерванный сеанс: ...?" - "Да"
        began=$(date +%s%N)
    done
    # The rest of the minute, counted by the runner: "Время вышло !".
    wait_until 80 find_dialog
    now=$(date +%s%N)
    worked=$((worked + (now - began) / 1000000))
    echo "drive_windows: the session ran ${worked} ms of its minute, killed 5 times"
    ((worked >= 59000)) || fail "the clock counted the downtime: the minute ended after ${worked} ms"
    ((worked <= 60000 + 5 * 5000 + 1000)) ||
        fail "five kills gained more than 5 s each: the minute ended after ${worked} ms"
    press_dialog_button only # "Время вышло !"
    wait_until 20 find_dialog
    press_dialog_button only # the result window's Ok
    local table
    table=$(tr -d '\r' <"$folder/clock.csv" | tail -n 1)
    local seconds interruptions downtime
    seconds=$(cut -d ';' -f 12 <<<"$table")
    interruptions=$(cut -d ';' -f 14 <<<"$table")
    downtime=$(cut -d ';' -f 15 <<<"$table")
    ((interruptions == 5)) || fail "the table counts $interruptions interruptions: $table"
    ((seconds >= 55 && seconds <= 61)) || fail "the table's working seconds are $seconds: $table"
    ((downtime >= 10)) || fail "the table's downtime is $downtime s: $table"
    expect_no_session_record "the minute ran out"
    xdotool key alt+x
    expect_clean_exit $runner "the runner"
    echo "drive_windows: passed (five kills in a one-minute test)"
}

# window_picture FILE: the main window's picture, once the window has come to
# rest (two pictures a fifth of a second apart the same), as a PNG file.
window_picture() {
    local tries
    for tries in $(seq 50); do
        read_geometry "$main_window"
        "$system_python" "$source_dir/tests/xvfb/window_picture.py" "$scratch/Xvfb_screen0" \
            "$X" "$Y" "$WIDTH" "$HEIGHT" "$1" || fail "the window's picture"
        if [ -e "$1.before" ] && cmp -s "$1" "$1.before"; then
            rm -f "$1.before"
            return 0
        fi
        mv "$1" "$1.before"
        sleep 0.2
    done
    fail "the window did not come to rest"
}

fonts() {
    local run
    for run in plain launched; do
        if [ $run = plain ]; then
            (cd "$test_folder" && exec ./physics.exe >>"$scratch/runner-$run.log" 2>&1) &
        else
            (cd "$test_folder" && exec "${launcher[@]}" ./physics.exe >>"$scratch/runner-$run.log" 2>&1) &
        fi
        runner=$!
        pids+=($runner)
        wait_until 20 find_main_window '^Zolvaro-QX \(physics\)$'
        sleep 0.5 # the description page loads after the window shows
        window_picture "$scratch/window-$run.png"
        xdotool key alt+x
        expect_clean_exit $runner "the runner ($run)"
    done
    cmp -s "$scratch/window-plain.png" "$scratch/window-launched.png" ||
        fail "the window looks other through ${launcher[*]}: see $scratch/window-*.png"
    echo "drive_windows: passed (the same window through ${launcher[*]})"
}

case $mode in
clock)
    clock
    exit 0
    ;;
fonts)
    fonts
    exit 0
    ;;
two-runners)
    two_runners
    exit 0
    ;;
screen-reader)
    screen_reader
    exit 0
    ;;
keyboard)
    keyboard
    exit 0
    ;;
resume)
    resume
    exit 0
    ;;
signals)
    signals
    exit 0
    ;;
esac

# --- The student: the test executable beside its STD/ folder and journal.
test_folder=$scratch/READYTEST
((under_wine)) && window_class=$test_name.exe
(cd "$test_folder" && exec "${launcher[@]}" "./$test_name.exe" >"$scratch/runner.log" 2>&1) &
runner=$!
pids+=($runner)
wait_until 20 find_main_window "^Zolvaro-QX \\($test_name\\)\$"
read_geometry "$main_window"
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "runner window is ${WIDTH}x$HEIGHT"
grid_window="Zolvaro-QX (physics)"

name="Ivanov Petr"
type_into_box 370 52 "$name" # txtFio
click_at 752 50              # Start

# Questions are opened from the grid (at its rows' places) and answered
# with choice button 1 and Ok. A question of another kind refuses that answer
# with a message (looked for during 3 s), which is closed; the next row is
# tried until two answers were taken. The journal's count of unanswered
# questions confirms that exactly two were taken. X events reach the program
# in order, so the short pause after the double click only lets the question
# settle; it is not what makes the clicks land.
answered=0
row=1
while ((answered < 2)); do
    ((row <= 10)) || fail "fewer than two questions took a choice answer"
    open_row $row
    sleep 0.5
    click_at 410 524 # BOt1
    click_at 590 561 # OtR ("Ok")
    refused=0
    for _ in $(seq 30); do
        if find_dialog; then
            refused=1
            break
        fi
        sleep 0.1
    done
    if ((refused)); then
        press_dialog_button only
    else
        answered=$((answered + 1))
    fi
    row=$((row + 1))
done

click_at 752 50             # Stop
press_dialog_button first   # "Вы закончили работу ?" - "Да"
press_dialog_button only    # the result window's Ok

if ((with_protocol)); then
    protocol="$test_folder/STD/${name}_1.rtf"
    wait_until 20 test -s "$protocol"
    grep -q "$name" "$protocol" || fail "the protocol does not name the student"
fi
journal=$test_folder/$test_name.log
wait_until 10 test -s "$journal"
journal_text=$(iconv -f WINDOWS-1251 -t UTF-8 "$journal")
grep -q "Ivanov Petr" <<<"$journal_text" || fail "the journal does not name the student"
grep -q "Осталось - $remaining" <<<"$journal_text" ||
    fail "the journal does not count two answers: $journal_text"
xdotool key alt+x # closes the runner between sessions
expect_clean_exit $runner "the runner"
echo "drive_windows: passed ($((row - 1)) rows opened)"
