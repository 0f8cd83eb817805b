# Reads the runner window through the accessibility bus as a screen reader
# does (pyatspi), while driving it with keys alone (xdotool): the names, roles
# and states of its controls, a choice button's pressed state, and what the
# announcement object says after a question opens and after an answer. Every
# object a reader meets in every window (the runner between sessions and
# with a question open, the hint, the stop question) has a Russian name and a
# role a reader names, and none is read twice. Started by drive_windows.sh
# (mode screen-reader) with the runner already up; leaves the stop question
# open; exits 0 when everything is as expected, 1 with the reason otherwise.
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


def top_window(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is None:
            continue
        for window in application:
            if window is not None and window.name == name:
                return window
    return None


def runner_frame():
    return top_window("Тест: Физика, 9 класс")


# The Latin names the program has: its own and the office suites'.
LATIN_NAMES = {"Zolvaro-QX", "MicroSoft Office", "OpenOffice.org"}
# Roles whose children are no controls of their own (rows, text, items).
LEAF_ROLES = {"table", "text", "label", "spin button", "document frame", "paragraph"}


def stumbles(window, window_role):
    """What a reader stumbles on in the window: one line per object."""
    found = []
    said = set()
    if window.getRoleName() != window_role:
        found.append("the window is a %r, not a %s" % (window.getRoleName(), window_role))

    def walk(accessible, depth):
        if "visible" not in states(accessible):
            return
        role, name = accessible.getRoleName(), accessible.name
        where = "%s %r" % (role, name)
        if depth > 0:
            if role in ("filler", "unknown", "invalid"):
                found.append(where + ": no role a reader names")
            if not name:
                found.append(where + ": no name")
            elif name != name.strip():
                found.append(where + ": blanks around the name")
            elif name not in LATIN_NAMES and not any("а" <= c.lower() <= "я" or c in "ёЁ" for c in name):
                found.append(where + ": not Russian")
            if (role, name) in said:
                found.append(where + ": read twice")
            said.add((role, name))
        if role in LEAF_ROLES and depth > 0:
            return
        for child in accessible:
            if child is not None:
                walk(child, depth + 1)

    walk(window, 0)
    return found


def expect_no_stumbles(window, window_role, what):
    found = stumbles(window, window_role)
    if found:
        fail("%s: %s" % (what, "; ".join(found)))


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
expect_no_stumbles(frame, "frame", "the runner between sessions")

# Every kind of control with its name and role.
expected = [
    ("label", "Фамилия И О"),
    ("text", "Фамилия И О"),
    ("text", "Группа"),
    ("push button", "Начать работу"),
    ("table", "Вопрос"),
    ("push button", "Подсказка к вопросу"),
    ("label", "Тест"),
    ("label", "0 минут"),
    ("progress bar", "Верно"),
    ("check box", "Вариант 3"),
    ("push button", "Ответить"),
]
for role, name in expected:
    if named(frame, role, name) is None:
        seen = sorted({(child.getRoleName(), child.name) for child in controls(frame)})
        fail("no %s named %r; the window has %r" % (role, name, seen))
if "enabled" in states(named(frame, "push button", "Ответить")):
    fail('"Ответить" is enabled between sessions')

# The session by keys: name, Enter, the first row, its question opens.
type_text("Sidorova Anna")
keys("Return")
wait_for('"Начать работу" to say "Закончить работу"',
         lambda: named(frame, "push button", "Закончить работу"))
# Enter opens the first question without an arrow.
keys("Return")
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
expect_no_stumbles(frame, "frame", "the runner with a question open")

# Question 2 answered; question 3 has a hint, which opens with the reader on
# its page.
keys("2", "3", "Return")
wait_for('the announcement "Вопрос 3"', lambda: announcement(frame) == "Ответ принят. Вопрос 3")
keys("F1")
hint = wait_for("the hint window", lambda: top_window("Подсказка - Вопрос 3"))
expect_no_stumbles(hint, "dialog", "the hint")
keys("Escape")
wait_for("the hint to close", lambda: top_window("Подсказка - Вопрос 3") is None)

# The stop question, left open for the drive.
keys("Escape")
question = wait_for("the stop question", lambda: top_window("Zolvaro-QX"))
expect_no_stumbles(question, "dialog", "the stop question")
print("read_accessible_tree: passed")
