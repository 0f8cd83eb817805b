#!/usr/bin/env bash
# The runner looks the same whatever fonts the machine has: the runner gallery
# (the window at 800 x 600 with the description and with question pages, and
# at 1280 x 1024) is drawn under three font configurations of fontconfig, each
# a private FONTCONFIG_FILE, and every picture must come out byte for byte the
# same in all three:
#   liberation  only the Liberation faces (fonts-liberation2), the system's
#               configuration rules as they are
#   crowded     those and the URW faces (fonts-urw-base35, which fontconfig
#               prefers for "Times" and "Courier") and DejaVu (fonts-dejavu),
#               which it takes for what else it lacks
#   none        no font folder and no configuration rule at all
# Usage: pictures_under_any_fonts.sh GALLERY SCRATCH LIBERATION URW DEJAVU
# (the last three: the font folders). Exits 77 (a skip) when the URW folder is
# missing, that is fonts-urw-base35 is not installed.
set -euo pipefail

gallery=$1
scratch=$2
liberation=$3
urw=$4
dejavu=$5
for folder in "$liberation" "$dejavu"; do
    [ -d "$folder" ] || { echo "pictures_under_any_fonts: $folder is missing" >&2; exit 1; }
done
if ! [ -d "$urw" ]; then
    echo "pictures_under_any_fonts: $urw is missing (fonts-urw-base35); skipping"
    exit 77
fi

rm -rf "$scratch"
mkdir -p "$scratch/config"
# No user's configuration either: it could add folders of its own.
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/config HOME=$scratch/config

# The URW package's own rules, which make fontconfig prefer its faces: linked
# into the system's rules where the package is installed, and read from the
# package's folder beside the faces as well (an unpacked copy has no links).
urw_rules=("${urw%/fonts/*}"/fontconfig/conf.avail/urw-*.conf)
[ -e "${urw_rules[0]}" ] || urw_rules=()

# configuration NAME RULES FOLDER...: a fontconfig file of its own cache that
# reads the given folders and, with RULES "system", the system's rules (and
# with "system+urw" the URW package's as well).
configuration() {
    local name=$1 rules=$2
    shift 2
    {
        echo '<?xml version="1.0"?>'
        echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
        echo '<fontconfig>'
        local folder
        for folder in "$@"; do
            echo "  <dir>$folder</dir>"
        done
        echo "  <cachedir>$scratch/cache-$name</cachedir>"
        if [ "$rules" != none ]; then
            echo '  <include ignore_missing="yes">/etc/fonts/conf.d</include>'
        fi
        if [ "$rules" = system+urw ]; then
            local rule
            for rule in "${urw_rules[@]}"; do
                echo "  <include ignore_missing=\"yes\">$rule</include>"
            done
        fi
        echo '</fontconfig>'
    } >"$scratch/$name.conf"
}
configuration liberation system "$liberation"
configuration crowded system+urw "$liberation" "$urw" "$dejavu"
configuration none none

for name in liberation crowded none; do
    mkdir -p "$scratch/$name"
    FONTCONFIG_FILE=$scratch/$name.conf "$gallery" "$scratch/$name" >"$scratch/$name.log" 2>&1 ||
        { cat "$scratch/$name.log" >&2; echo "pictures_under_any_fonts: the gallery failed under $name" >&2; exit 1; }
done

# The crowded configuration must really offer other faces for the names, or
# the comparison shows nothing.
if command -v fc-match >/dev/null; then
    substitute=$(FONTCONFIG_FILE=$scratch/crowded.conf fc-match -f '%{family[0]}' Times)
    [ "$substitute" != "Liberation Serif" ] ||
        { echo "pictures_under_any_fonts: fontconfig gives Liberation Serif for Times even with URW" >&2; exit 1; }
fi

pictures=$(cd "$scratch/liberation" && ls -- *.png)
[ -n "$pictures" ] || { echo "pictures_under_any_fonts: the gallery drew no picture" >&2; exit 1; }
failed=0
for picture in $pictures; do
    for name in crowded none; do
        if ! cmp -s "$scratch/liberation/$picture" "$scratch/$name/$picture"; then
            echo "pictures_under_any_fonts: $picture differs under $name from liberation" >&2
            failed=1
        fi
    done
done
((failed == 0)) || exit 1
echo "pictures_under_any_fonts: passed ($(wc -w <<<"$pictures") pictures alike under three font configurations)"
