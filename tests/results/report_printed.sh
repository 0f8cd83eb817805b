#!/usr/bin/env bash
# The report and the pupils' history printed to PDF by headless Chromium, as
# a teacher prints them, and the pages looked at: A4, black and white, nothing
# in the margins, no row cut at the foot of a page, every pupil's row whole on
# one page, each group of the history on pages of its own. The report is of a
# class large enough (72 sessions) for its tables to run over several pages.
# Exit 77 (skipped) where Chromium or poppler-utils is missing.
#   report_printed.sh ZOLVARO-RESULTS FIXTURES-FOLDER SCRATCH
set -euo pipefail
results=$1 fixtures=$2 scratch=$3
browser=$(command -v chromium || true)
if [ -z "$browser" ] || ! command -v pdftoppm >/dev/null || ! command -v pdftotext >/dev/null; then
    echo "chromium or poppler-utils is missing: skipped"
    exit 77
fi
python=/usr/bin/python3
rm -rf "$scratch"
mkdir -p "$scratch/large"

# The large class: the subsets class eight times over, each copy its own
# pupils and sessions.
"$python" - "$fixtures/subsets" "$scratch/large/table.csv" <<'EOF'
import pathlib, sys
source = next(pathlib.Path(sys.argv[1]).glob("*.csv")).read_bytes().decode("utf-8")
lines = source.split("\r\n")
rows = [line for line in lines[1:] if line.count(";") > 20]
out = [lines[0]]
for copy in range(8):
    for row in rows:
        fields = row.split(";")
        fields[1] = f"{10 + copy}:{fields[1][3:]}"
        fields[2] = f"{fields[2]} {copy + 1}"
        fields[12] = f"{copy:02d}{fields[12][2:]}"
        out.append(";".join(fields))
pathlib.Path(sys.argv[2]).write_bytes(("\r\n".join(out) + "\r\n").encode("utf-8"))
EOF
"$results" --output "$scratch/report.html" "$scratch/large" 2>"$scratch/results.log"
"$results" --history --output "$scratch/history.html" "$fixtures/class" "$fixtures/history" \
    2>>"$scratch/results.log"

for page in report history; do
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --no-pdf-header-footer \
        --user-data-dir="$scratch/profile" --proxy-server=127.0.0.1:9 \
        --proxy-bypass-list='<-loopback>' --print-to-pdf="$scratch/$page.pdf" \
        "file://$scratch/$page.html" >"$scratch/chromium-$page.log" 2>&1 || true
    if [ ! -s "$scratch/$page.pdf" ]; then
        echo "no PDF of the $page; chromium said:"
        cat "$scratch/chromium-$page.log"
        exit 1
    fi
    pdftoppm -r 60 "$scratch/$page.pdf" "$scratch/$page"
    pdftoppm -r 60 -png "$scratch/$page.pdf" "$scratch/$page"
    pdftotext -layout "$scratch/$page.pdf" "$scratch/$page.txt"
done

"$python" - "$scratch" <<'EOF'
import pathlib, sys
scratch = pathlib.Path(sys.argv[1])
failures = []
dots_per_mm = 60 / 25.4

def read_ppm(path):
    data = path.read_bytes()
    parts = data.split(maxsplit=4)
    assert parts[0] == b"P6" and parts[3] == b"255"
    width, height = int(parts[1]), int(parts[2])
    return width, height, parts[4][: width * height * 3]

def look_at(page_file):
    width, height, pixels = read_ppm(page_file)
    name = page_file.name
    # A4 at 60 dots an inch: 496 x 702.
    if abs(width - 496) > 2 or abs(height - 702) > 2:
        failures.append(f"{name}: {width} x {height} is no A4 page")
    coloured = dark = 0
    margin = int(10 * dots_per_mm)          # inside the 12 and 15 mm margins
    foot_top = height - int(15 * dots_per_mm) - int(1.5 * dots_per_mm)
    foot_bottom = height - int(15 * dots_per_mm)
    in_margin = in_foot = 0
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if max(r, g, b) - min(r, g, b) > 40:
                coloured += 1
            if max(r, g, b) < 128:
                dark += 1
                if x < margin or x >= width - margin or y < margin or y >= height - margin:
                    in_margin += 1
                if foot_top <= y < foot_bottom:
                    in_foot += 1
    if coloured:
        failures.append(f"{name}: {coloured} pixels in colour")
    if dark < 500:
        failures.append(f"{name}: hardly anything printed ({dark} dark pixels)")
    if in_margin:
        failures.append(f"{name}: {in_margin} dark pixels in the margins")
    if in_foot:
        failures.append(f"{name}: {in_foot} dark pixels at the foot of the page: a row cut")

for page, least, most in (("report", 4, 20), ("history", 2, 2)):
    pages = sorted(scratch.glob(f"{page}-*.ppm"))
    if not least <= len(pages) <= most:
        failures.append(f"{page}: {len(pages)} pages, not {least} to {most}")
    for page_file in pages:
        look_at(page_file)

# Every pupil's row whole on one page: the name and the percentage on one line.
report_pages = (scratch / "report.txt").read_text().split("\f")
for copy in range(1, 9):
    for name in ("Антонов А.", "Ильин И."):
        pupil = f"{name} {copy}"
        lines = [line for text in report_pages for line in text.splitlines()
                 if line.lstrip().startswith(pupil + " ")]
        if len(lines) != 1 or "14.01.2027" not in lines[0] or "," not in lines[0].split("14.01.2027")[-1]:
            failures.append(f"report: the row of {pupil} is not whole on one line: {lines}")
# The history: group 7А on the first page, 7Б on the second.
history_pages = (scratch / "history.txt").read_text().split("\f")
if "Группа 7А" not in history_pages[0] or "Группа 7Б" in history_pages[0] \
        or "Группа 7Б" not in history_pages[1]:
    failures.append("history: the groups do not begin pages of their own")

for failure in failures:
    print(failure)
print(f"{len(failures)} faults in the printed pages" if failures else "the printed pages are clean")
sys.exit(1 if failures else 0)
EOF
