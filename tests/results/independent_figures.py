#!/usr/bin/env python3
"""The figures zolvaro-results --json writes, checked against a computation of
the same statistics written apart from it: the tables read by Python's own csv
reader, and each statistic by its textbook formula (KR-20 from p*q and the
variance of the totals, Cronbach's alpha from the covariances of each pair of
questions over the pupils asked both, the point-biserial correlation from the
means of those right and wrong).

    independent_figures.py ZOLVARO-RESULTS FIXTURES-FOLDER

FIXTURES-FOLDER holds the golden classes class/, subsets/ and one-pupil/ and
the further tests' tables history/. Exit 0 when every figure agrees."""

import csv
import io
import json
import math
import pathlib
import statistics
import subprocess
import sys

results_command, fixtures = sys.argv[1], pathlib.Path(sys.argv[2])
failures = []


def check(where, expected, actual):
    same = (expected is None and actual is None) or (
        expected is not None and actual is not None and
        (expected == actual if isinstance(expected, (str, bool, list)) else
         math.isclose(expected, actual, rel_tol=1e-9, abs_tol=1e-9)))
    if not same:
        failures.append(f"{where}: expected {expected!r}, written {actual!r}")


def read_class(folder):
    """The sessions of every results table under `folder`: each once, in the
    order of date, time and name."""
    sessions, seen = [], set()
    for table in sorted(folder.rglob("*.csv")):
        text = table.read_bytes().decode("utf-8-sig")
        rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";"))
        if not rows or rows[0][:3] != ["Дата", "Время", "Фамилия И О"]:
            continue
        for fields in rows[1:]:
            if len(fields) >= 15 and (len(fields) - 15) % 5 == 0:
                pass
            elif len(fields) >= 12 and (len(fields) - 12) % 5 == 0:
                fields = fields[:12] + ["", "", ""] + fields[12:]
            else:
                continue
            key = fields[12] or tuple(fields)
            if key in seen:
                continue
            seen.add(key)
            questions = {}
            for at in range(15, len(fields), 5):
                questions[int(fields[at])] = {
                    "right": fields[at + 1] == "верно", "attempts": int(fields[at + 2]),
                    "seconds": int(fields[at + 3]), "answer": fields[at + 4]}
            date = fields[0]
            sessions.append({
                "order": (date[6:] + date[3:5] + date[:2], fields[1], fields[2]),
                "name": fields[2], "group": fields[3], "title": fields[4], "date": date,
                "percentage": float(fields[9].replace(",", ".")), "grade": fields[10],
                "interrupted": fields[13] not in ("", "0"), "questions": questions})
    sessions.sort(key=lambda session: session["order"])
    for session in sessions:
        asked = session["questions"]
        session["score"] = sum(q["right"] for q in asked.values()) / len(asked) if asked else None
    return sessions


def population_variance(values):
    mean = sum(values) / len(values)
    return sum((value - mean) ** 2 for value in values) / len(values)


def expected_question(number, sessions):
    asked = [s for s in sessions if number in s["questions"]]
    ranked = sorted(asked, key=lambda s: -s["score"])  # sorted() is stable
    right = [1.0 if s["questions"][number]["right"] else 0.0 for s in ranked]
    figures = {"asked": len(asked), "right": int(sum(right)), "facility": sum(right) / len(asked)}
    seconds = [s["questions"][number]["seconds"] for s in asked]
    figures["meanSeconds"] = statistics.mean(seconds)
    figures["medianSeconds"] = statistics.median(seconds)
    figures["meanAttempts"] = statistics.mean(s["questions"][number]["attempts"] for s in asked)
    upper = lower = []
    if len(asked) >= 2:
        size = max(1, math.floor(0.27 * len(asked) + 0.5))
        upper, lower = ranked[:size], ranked[-size:]
        figures["groupSize"] = size
        figures["upperFacility"] = sum(right[:size]) / size
        figures["lowerFacility"] = sum(right[-size:]) / size
        figures["discrimination"] = figures["upperFacility"] - figures["lowerFacility"]
    else:
        figures.update(groupSize=0, upperFacility=None, lowerFacility=None, discrimination=None)
    # Point-biserial: (mean rest of those right - of those wrong) / sd * sqrt(pq).
    pairs = []
    for s in asked:
        others = len(s["questions"]) - 1
        if others:
            x = s["questions"][number]["right"]
            rest = sum(q["right"] for n, q in s["questions"].items() if n != number) / others
            pairs.append((x, rest))
    correlation = None
    if len(pairs) >= 2:
        rests = [rest for _, rest in pairs]
        p = sum(1 for x, _ in pairs if x) / len(pairs)
        deviation = math.sqrt(population_variance(rests))
        if 0 < p < 1 and deviation > 1e-12:
            right_mean = statistics.mean(rest for x, rest in pairs if x)
            wrong_mean = statistics.mean(rest for x, rest in pairs if not x)
            correlation = (right_mean - wrong_mean) / deviation * math.sqrt(p * (1 - p))
    figures["pointBiserial"] = correlation
    flags = []
    if len(asked) >= 5:  # fewer asked are not flagged
        if figures["facility"] >= 0.9 - 1e-9:
            flags.append("слишком лёгкий")
        if figures["facility"] <= 0.2 + 1e-9:
            flags.append("слишком трудный")
        if figures["discrimination"] is not None and figures["discrimination"] < -1e-9:
            flags.append("вероятно, неверный ключ")
        elif figures["discrimination"] is not None and figures["discrimination"] < 0.2 - 1e-9:
            flags.append("не различает")
    figures["flags"] = flags
    # The options of a choice question.
    answers = [s["questions"][number]["answer"] for s in asked]
    given = [a for a in answers if a]
    figures["distractors"] = None
    if given and all(set(a) <= {"0", "1"} for a in given) and len({len(a) for a in given}) == 1 \
            and len(given[0]) >= 2:
        buttons = len(given[0])
        right_answers = [s["questions"][number]["answer"] for s in asked
                         if s["questions"][number]["right"] and s["questions"][number]["answer"]]
        key = ""
        if right_answers:
            most = max(right_answers.count(a) for a in right_answers)
            key = min(a for a in right_answers if right_answers.count(a) == most)
        options = []
        for option in range(buttons):
            def pressed(group):
                return sum(1 for s in group if s["questions"][number]["answer"][option:option + 1] == "1")
            in_key = bool(key) and key[option] == "1"
            options.append({"option": option + 1, "pressed": pressed(asked),
                            "pressedByUpper": pressed(upper), "pressedByLower": pressed(lower),
                            "inKey": in_key, "nobodyChose": pressed(asked) == 0,
                            "strongestChoseWrongly": bool(key) and not in_key and
                            pressed(upper) > pressed(lower)})
        figures["distractors"] = {"key": key, "answered": len(given), "options": options}
    return figures


def expected_reliability(sessions, numbers):
    scored = [s for s in sessions if s["score"] is not None]
    full = all(len(s["questions"]) == len(numbers) for s in scored)
    figures = {"method": "KR-20" if full else "alpha", "coefficient": None,
               "standardDeviation": None, "standardError": None}
    k = len(numbers)
    if k < 2 or len(scored) < 2:
        return figures
    if full:
        totals = [sum(q["right"] for q in s["questions"].values()) for s in scored]
        total_variance = population_variance(totals)
        pq = 0
        for n in numbers:
            p = sum(s["questions"][n]["right"] for s in scored) / len(scored)
            pq += p * (1 - p)
        if total_variance < 1e-12:
            return figures
        coefficient = k / (k - 1) * (1 - pq / total_variance)
    else:
        covariance = {}
        for a in numbers:
            for b in numbers:
                both = [s for s in scored if a in s["questions"] and b in s["questions"]]
                if len(both) < 2:
                    return figures
                xs = [float(s["questions"][a]["right"]) for s in both]
                ys = [float(s["questions"][b]["right"]) for s in both]
                mx, my = statistics.mean(xs), statistics.mean(ys)
                covariance[a, b] = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / len(both)
        total_variance = sum(covariance.values())
        if total_variance < 1e-12:
            return figures
        coefficient = k / (k - 1) * (1 - sum(covariance[n, n] for n in numbers) / total_variance)
    deviation = math.sqrt(total_variance) / k * 100
    figures.update(coefficient=coefficient, standardDeviation=deviation,
                   standardError=deviation * math.sqrt(max(0.0, 1 - coefficient)))
    return figures


def written(*arguments):
    run = subprocess.run([results_command, "--json", *arguments], capture_output=True)
    if run.returncode != 0:
        failures.append(f"{arguments}: exit {run.returncode}: {run.stderr.decode()}")
        return None
    return json.loads(run.stdout.decode("utf-8"))


def check_report(name, expected_unreadable, expected_interrupted):
    folder = fixtures / name
    sessions = read_class(folder)
    page = written(str(folder))
    if page is None:
        return
    check(f"{name} sessions", len(sessions), page["sessions"])
    check(f"{name} unreadable rows", expected_unreadable, page["unreadableRows"])
    check(f"{name} interrupted", expected_interrupted, page["interruptedSessions"])
    check(f"{name} interrupted as marked", sum(s["interrupted"] for s in sessions),
          page["interruptedSessions"])
    percentages = [s["percentage"] for s in sessions]
    check(f"{name} mean", statistics.mean(percentages), page["meanPercentage"])
    check(f"{name} median", statistics.median(percentages), page["medianPercentage"])
    bands = [0] * 10
    for percentage in percentages:
        bands[min(9, int(percentage // 10))] += 1
    check(f"{name} bands", bands, page["percentageBands"])
    grades = {}
    for s in sessions:
        grades.setdefault(s["grade"], []).append(s["percentage"])
    check(f"{name} grades", sum(len(v) for v in grades.values()),
          sum(g["count"] for g in page["grades"]))
    for grade in page["grades"]:
        check(f"{name} grade {grade['grade']}", len(grades[grade["grade"]]), grade["count"])
    numbers = sorted({n for s in sessions for n in s["questions"]})
    check(f"{name} question numbers", numbers, [q["number"] for q in page["questions"]])
    for question in page["questions"]:
        expected = expected_question(question["number"], sessions)
        for figure, value in expected.items():
            if figure == "distractors" and value is not None and question[figure] is not None:
                for part in ("key", "answered"):
                    check(f"{name} question {question['number']} {part}", value[part],
                          question[figure][part])
                check(f"{name} question {question['number']} options",
                      value["options"], question[figure]["options"])
            else:
                check(f"{name} question {question['number']} {figure}", value, question[figure])
    reliability = expected_reliability(sessions, numbers)
    for figure, value in reliability.items():
        check(f"{name} {figure}", value, page["reliability"][figure])
    check(f"{name} pupils", sorted(s["percentage"] for s in sessions),
          sorted(p["percentage"] for p in page["pupils"]))
    return page


def check_history():
    sessions = read_class(fixtures / "class") + read_class(fixtures / "history")
    sessions.sort(key=lambda session: session["order"])
    page = written("--history", str(fixtures / "class"), str(fixtures / "history"))
    if page is None:
        return
    pupils = {}
    for s in sessions:
        pupils.setdefault((s["group"], s["name"]), []).append(s)
    written_pupils = {(g["group"], p["name"]): p for g in page["groups"] for p in g["pupils"]}
    check("history pupils", sorted(pupils), sorted(written_pupils))
    for key, own in pupils.items():
        pupil = written_pupils.get(key)
        if pupil is None:
            continue
        check(f"history {key} tests", [s["title"] for s in own],
              [entry["test"] for entry in pupil["sessions"]])
        ys = [s["percentage"] for s in own]
        trend = None
        if len(ys) >= 2:
            n = len(ys)
            sum_x, sum_y = n * (n - 1) / 2, sum(ys)
            sum_xy = sum(x * y for x, y in enumerate(ys))
            sum_xx = sum(x * x for x in range(n))
            trend = (n * sum_xy - sum_x * sum_y) / (n * sum_xx - sum_x ** 2)
        check(f"history {key} trend", trend, pupil["trend"])


class_page = check_report("class", 0, 0)
subsets_page = check_report("subsets", 1, 1)
one_pupil_page = check_report("one-pupil", 0, 0)
# The fixtures show what they are meant to show.
if subsets_page:
    check("subsets use alpha", "alpha", subsets_page["reliability"]["method"])
    flags = [flag for q in subsets_page["questions"] for flag in q["flags"]]
    check("subsets flag a wrong key", True, "вероятно, неверный ключ" in flags)
    check("subsets mark an option the strongest chose wrongly", True,
          any(o["strongestChoseWrongly"] for q in subsets_page["questions"] if q["distractors"]
              for o in q["distractors"]["options"]))
if one_pupil_page:
    check("one pupil has no reliability", None, one_pupil_page["reliability"]["coefficient"])
    check("one pupil has no discrimination", [None] * 3,
          [q["discrimination"] for q in one_pupil_page["questions"]])
    check("one pupil's questions are not flagged", [[]] * 3,
          [q["flags"] for q in one_pupil_page["questions"]])
check_history()

for failure in failures:
    print(failure)
print(f"{len(failures)} figures disagree" if failures else "every figure agrees")
sys.exit(1 if failures else 0)
