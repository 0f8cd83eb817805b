# Keeps the upper-case names of the code to the glossary (docs/glossary.md).
#
# The house writes its own names in ordinary case (camelCase functions and
# fields, capitalised types and enumerators); the upper-case names it keeps
# are the system's established vocabulary, and each of them is explained in
# the glossary. This check reads the C++ sources under src, tests, bench, fuzz
# and tools, with comments, string literals and preprocessor lines left out,
# and collects every name they declare: a name after a type and before "(",
# ";", "=", "{", "[", "," or ")", a name after "::" before one of those (a
# member defined, or an enumerator named, by its qualified name), and
# the enumerators of every enum. Names with an underscore inside are
# constants and macros by convention (ours and the systems') and are left
# alone; a leading underscore is not part of a name.
#
# It fails, naming them, for
#   - an upper-case name declared in the code that the glossary lacks (a name
#     newly coined in upper case: give it an ordinary name, or, when it is of
#     the vocabulary, explain it in the glossary),
#   - a glossary name that no code declares any more,
#   - glossary rows out of order (sorted by their first name, the numbers in
#     names in their numeric order: FONT9 before FONT10),
#   - a case-only twin: an upper-case name and a function or enumerator that
#     differ from it only in letter case (confirmAnswerAndAnnounce beside confirmAnswer),
#     which read as one name. (A variable may be named after what it holds:
#     a filled protocol is a `protocol` beside PROTOCOL, which writes it.)
# Exit status 0 when all is well, 1 otherwise.
#
# Usage: names_in_glossary.py SOURCE-DIRECTORY
import pathlib
import re
import sys

ROOTS = ("src", "tests", "bench", "fuzz", "tools")
# Names the language or a library fixes, whatever case they share with ours.
FIXED_NAMES = {"main"}

LITERALS_AND_COMMENTS = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\((?:.|\n)*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
    re.S)
DIGIT_SEPARATOR = re.compile(r"(?<=[0-9A-Fa-f])'(?=[0-9A-Fa-f])")
PREPROCESSOR_LINE = re.compile(r"^\s*#(?:[^\n]*\\\n)*[^\n]*", re.M)
NOT_A_TYPE = (r"(?!(?:return|case|else|new|delete|throw|goto|sizeof|typeid|not|and|or|do"
              r"|co_return|co_await|co_yield|operator)\b)")
# A type is followed by blanks, or by "&", "&&" or "*" and blanks (the house
# writes them at the type): "a && B(" is an expression, not a declaration.
DECLARATION = re.compile(r"(?:\b" + NOT_A_TYPE + r"[A-Za-z_]\w*(?:<[^;(){}]*>)?[&*]*\s+|::)"
                         r"([A-Za-z_]\w*)\s*([(;={\[,)])")
ENUM_BODY = re.compile(r"\benum\b[^{;()]*\{([^}]*)\}", re.S)
ENUMERATOR = re.compile(r"(?:^|,)\s*([A-Za-z_]\w*)\s*(?:=[^,]*)?(?=,|$)")
UPPER_CASE = re.compile(r"[A-Z][A-Z0-9]+")
GLOSSARY_ROW = re.compile(r"^\|\s*((?:`[^`]+`(?:,\s*)?)+)\s*\|", re.M)


def declared_names(source):
    """Maps each declared name (leading underscore dropped) to the first file
    that declares it, and the names declared as functions or enumerators
    likewise."""
    names = {}
    callable_names = {}
    for root in ROOTS:
        for path in sorted((source / root).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            text = DIGIT_SEPARATOR.sub("", text)
            text = PREPROCESSOR_LINE.sub("", LITERALS_AND_COMMENTS.sub(" ", text))
            found = [(m.group(1), m.group(2) == "(") for m in DECLARATION.finditer(text)]
            for body in ENUM_BODY.finditer(text):
                found += [(m.group(1), True)
                          for m in ENUMERATOR.finditer(body.group(1).strip())]
            for name, is_callable in found:
                name = name[1:] if re.match(r"_[A-Z]", name) else name
                names.setdefault(name, path.relative_to(source).as_posix())
                if is_callable:
                    callable_names.setdefault(name, path.relative_to(source).as_posix())
    return names, callable_names


def natural_order(name):
    return [(0, int(part), "") if part.isdigit() else (1, 0, part)
            for part in re.split(r"(\d+)", name) if part]


def glossary_rows(source):
    """The names of each row of the glossary's table, in the page's order."""
    text = (source / "docs" / "glossary.md").read_text(encoding="utf-8")
    return [re.findall(r"`([^`]+)`", row.group(1)) for row in GLOSSARY_ROW.finditer(text)]


def main():
    source = pathlib.Path(sys.argv[1])
    declared, callable_names = declared_names(source)
    upper = {name for name in declared if UPPER_CASE.fullmatch(name)}
    rows = glossary_rows(source)
    glossary = {name for row in rows for name in row}
    faults = []
    for before, after in zip(rows, rows[1:]):
        if natural_order(after[0]) <= natural_order(before[0]):
            faults.append(f"docs/glossary.md: the row of {after[0]} stands after {before[0]}")
    for name in sorted(upper - glossary):
        faults.append(f"{declared[name]}: {name} is upper case and not in docs/glossary.md")
    for name in sorted(glossary - upper):
        faults.append(f"docs/glossary.md: {name} is declared nowhere in the code")
    by_folded = {}
    for name in callable_names:
        if name not in FIXED_NAMES:
            by_folded.setdefault(name.lower(), []).append(name)
    for name in sorted(upper):
        twins = sorted(set(by_folded.get(name.lower(), [])) - {name})
        for twin in twins:
            faults.append(f"{callable_names[twin]}: {twin} differs from {name} ({declared[name]}) "
                          "only in letter case")
    for fault in faults:
        print(fault)
    print(f"{len(upper)} upper-case names, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
