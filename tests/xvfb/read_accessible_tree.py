# Reads the runner window through the accessibility bus as a screen reader
# does (pyatspi), while driving it with keys alone (xdotool): the names, roles
# and states of its controls, a choice button's pressed state, and what the
# announcement object says after a question opens and after an answer.
# Started by drive_windows.sh (mode screen-reader) with the runner already up;
# exits 0 when everything is as expected, 1 with the reason otherwise.
import subprocess
import sys
import time

import pyatspi


def fail(reason):
    print("read_accessible_tree: FAILED: " + reason, file=sys.stderr)
    sys.exit(1)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "50", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def wait_for(what, test, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = test()
        if found:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def runner_frame():
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is None:
            continue
        for frame in application:
            if frame is not None and frame.name == "Zolvaro-QX (physics)":
                return frame
    return None


def controls(frame):
    found = []
    for child in frame:
        if child is not None:
            found.append(child)
    return found


def named(frame, role, name):
    for child in controls(frame):
        if child.getRoleName() == role and child.name == name:
            return child
    return None


def states(accessible):
    return {pyatspi.stateToString(state) for state in accessible.getState().getStates()}


def announcement(frame):
    for child in controls(frame):
        if child.getRoleName() == "status bar":
            return child.name
    return None


frame = wait_for("the runner window on the accessibility bus", runner_frame)

# Every kind of control with its name and role.
expected = [
    ("label", "Фамилия И О"),
    ("text", "Фамилия И О"),
    ("text", "Группа"),
    ("push button", "Start"),
    ("table", "Вопрос"),
    ("push button", "Подсказка к вопросу"),
    ("label", "Тест"),
    ("label", "000"),
    ("label", "Верно"),
    ("check box", "Вариант 3"),
    ("push button", "Ok"),
]
for role, name in expected:
    if named(frame, role, name) is None:
        seen = sorted({(child.getRoleName(), child.name) for child in controls(frame)})
        fail("no %s named %r; the window has %r" % (role, name, seen))
if "enabled" in states(named(frame, "push button", "Ok")):
    fail('"Ok" is enabled between sessions')

# The session by keys: name, Enter, the first row, its question opens.
type_text("Sidorova Anna")
keys("Return")
wait_for('"Start" to say "Stop"', lambda: named(frame, "push button", "Stop"))
keys("Down", "Return")
wait_for('the announcement "Вопрос 1"', lambda: announcement(frame) == "Вопрос 1")
keys("2")
pressed = wait_for('"Вариант 2, нажат"', lambda: named(frame, "check box", "Вариант 2, нажат"))
if "checked" not in states(pressed):
    fail('"Вариант 2, нажат" is not checked: %r' % sorted(states(pressed)))
keys("2")
wait_for('"Вариант 2" released', lambda: named(frame, "check box", "Вариант 2"))
keys("2", "Return")
# Without indication the verdict stays hidden; the next question opens.
wait_for(
    "the announcement after the answer",
    lambda: announcement(frame) == "Ответ принят. Вопрос 2",
)
grid = named(frame, "table", "Вопрос")
cells = [grid.getChildAtIndex(index).name for index in range(grid.childCount)]
if "Вопрос 1" not in cells:
    fail("the grid's rows say %r" % cells)
print("read_accessible_tree: passed")
