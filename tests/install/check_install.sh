#!/usr/bin/env bash
# The installed program as a desktop sees it: installs the build into a temporary DESTDIR, validates the menu
# entry and the metainfo, renders the manual pages and the icon, and has the installed programs answer and the
# installed zorvanta-batch carry out the shipped examples of the golden runs, byte for byte; the web page is the
# built site's very files where scripts/web has built it into SITE, and left out with one line where not.
#   check_install.sh BUILD_DIR SOURCE_DIR VERSION [SITE]
set -euo pipefail
build="$1"
source="$2"
version="$3"
site="${4:-}"
id=org.zorvanta.Zorvanta
export LC_ALL=C.UTF-8

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log"
usr="$work/root/usr"
for file in bin/zorvanta bin/zorvanta-batch "share/applications/$id.desktop" \
            "share/icons/hicolor/scalable/apps/$id.svg" "share/metainfo/$id.metainfo.xml" \
            share/man/man1/zorvanta.1.gz share/man/man1/zorvanta-batch.1.gz share/doc/zorvanta/copyright \
            share/doc/zorvanta/examples/house/Axyz.txt share/doc/zorvanta/examples/corridor/Cmd.txt \
            share/doc/zorvanta/guide.md share/doc/zorvanta/figures/corridor-sweep.svg \
            share/doc/zorvanta/constructions/cube-3/Cmd.txt; do
    [ -f "$usr/$file" ] || fail "not installed: $file"
done

# The menu entry: valid. A hint is no fault: the two main categories asked for give one.
desktop="$usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" >"$work/desktop.txt" 2>&1 || { cat "$work/desktop.txt"; fail "desktop-file-validate"; }
if grep -v ": hint: " "$work/desktop.txt"; then fail "desktop-file-validate has more than hints"; fi
for line in "Exec=zorvanta %f" "Icon=$id" "MimeType=inode/directory;" "Categories=Graphics;Education;"; do
    grep -qxF "$line" "$desktop" || fail "desktop entry lacks: $line"
done

# The metainfo: valid, for this version.
metainfo="$usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/metainfo.txt" 2>&1 ||
    { cat "$work/metainfo.txt"; fail "appstreamcli validate"; }
grep -qF "<release version=\"$version\"" "$metainfo" || fail "metainfo names no release $version"
grep -qF "<metadata_license>CC0-1.0</metadata_license>" "$metainfo" || fail "metainfo licence"

# The manual pages: rendered without a single warning, naming every option and the files.
check_page() {
    local page="$1"
    shift
    MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/$page.err" ||
        fail "man $page"
    if [ -s "$work/$page.err" ]; then cat "$work/$page.err"; fail "man $page warns"; fi
    for word in "$@" Axyz.txt Cmd.txt Otvet.txt OtvetBMP.bmp "EXIT STATUS" EXAMPLES "$version"; do
        grep -qF -- "$word" "$work/$page.txt" || fail "man $page does not mention $word"
    done
}
check_page zorvanta --watch --help --version share/doc/zorvanta/guide.md share/doc/zorvanta/examples/house
check_page zorvanta-batch -L --nomera --size --bmp --png --svg --pdf --help --version --sweep --sheet --animation \
    --same-scale share/doc/zorvanta/guide.md share/doc/zorvanta/examples/corridor

# The sweep of the man page's example, on the installed example.
(cd "$work" && "$usr/bin/zorvanta-batch" --sweep -15:40:5 --same-scale --sheet sweep.svg \
    "$usr/share/doc/zorvanta/examples/corridor") || fail "the sweep of zorvanta-batch(1)'s example"
grep -qF 'id="L40"' "$work/sweep.svg" || fail "the example's sweep sheet"

# The icon: an SVG that renders.
rsvg-convert -w 64 -h 64 "$usr/share/icons/hicolor/scalable/apps/$id.svg" -o "$work/icon.png"
file "$work/icon.png" | grep -qF "PNG image data, 64 x 64" || fail "icon does not render"

# The installed programs answer without a display.
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/zorvanta" --version)" = "zorvanta $version" ] || fail "zorvanta --version"
[ "$("$usr/bin/zorvanta-batch" --version)" = "zorvanta-batch $version" ] || fail "zorvanta-batch --version"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/zorvanta" "$work/missing" 2>"$work/folder.err" || status=$?
[ "$status" = 2 ] || fail "zorvanta with a missing folder: status $status"
grep -qF "cannot work in the folder \"$work/missing\"" "$work/folder.err" || fail "zorvanta with a missing folder"

# The installed zorvanta-batch carries out each golden run's example exactly as the build tree's did.
. "$source/scripts/golden-case"
for case in "$source"/tests/golden/*/; do
    golden_case "$case"
    run="$work/run-$(basename "$case")"
    mkdir "$run"
    cp "$source/examples/$example/Axyz.txt" "$source/examples/$example/Cmd.txt" "$run/"
    (cd "$run" && "$usr/bin/zorvanta-batch" "${args[@]}") || fail "zorvanta-batch on $(basename "$case")"
    cmp "$run/Otvet.txt" "$case/Otvet.txt" || fail "report of $(basename "$case")"
    cmp "$run/OtvetBMP.bmp" "$case/OtvetBMP.bmp" || fail "picture of $(basename "$case")"
done
# The installed zorvanta-batch finds its picture files module where it is installed and writes every kind.
find "$work/root/usr" -path '*/zorvanta/zorvanta-picture-files.so' | grep -q . || fail "not installed: the picture files module"
find "$work/root/usr" -path '*/zorvanta/zorvanta-png-file.so' | grep -q . || fail "not installed: the PNG module"
run="$work/run-picture-files"
mkdir "$run"
cp "$source/examples/house/Axyz.txt" "$source/examples/house/Cmd.txt" "$run/"
(cd "$run" && "$usr/bin/zorvanta-batch" --nomera --png h.png --svg h.svg --pdf h.pdf) || fail "zorvanta-batch --png --svg --pdf"
file "$run/h.png" | grep -qF "PNG image data, 512 x 384, 1-bit grayscale" || fail "installed PNG file"
head -c 5 "$run/h.pdf" | grep -qF "%PDF-" || fail "installed PDF file"
grep -qF 'inkscape:label="Numbers"' "$run/h.svg" || fail "installed SVG file"
# The web page: where scripts/web has built it, the same files as its site (the module and index.html with its
# content security policy among them), readable by all; where not, nothing, and the install says so.
web="$usr/share/zorvanta/web"
if [ -n "$site" ] && [ -f "$site/index.html" ]; then
    for file in index.html page.js page.css worker.js zorvanta-web.js zorvanta-web.wasm examples/examples.json \
                examples/house/Axyz.txt; do
        [ -f "$web/$file" ] || fail "not installed: the web page's $file"
    done
    cmp "$site/index.html" "$web/index.html" || fail "the installed index.html is not the site's"
    cmp "$site/zorvanta-web.wasm" "$web/zorvanta-web.wasm" || fail "the installed module is not the site's"
    diff -r "$site" "$web" >"$work/web.diff" || { head "$work/web.diff"; fail "the installed web page is not the site"; }
    grep -qF "content=\"default-src 'self'; script-src 'self' 'wasm-unsafe-eval';" "$web/index.html" ||
        fail "the installed index.html lacks its content security policy"
    find "$web" -type f ! -perm -0444 | grep . && fail "web page files that not everyone can read"
    ! grep -qF "No web page installed" "$work/install.log" || fail "the install says no web page was installed"
else
    [ ! -e "$web" ] || fail "a web page installed without a built site"
fi
# Without a built site the install leaves the page out and says so on one line (the same install script, given a
# folder that holds none).
DESTDIR="$work/no-site" cmake -DCMAKE_INSTALL_PREFIX=/usr -Dzorvanta_web_site="$work/none" \
    -P "$build/cmake_install.cmake" >"$work/no-site.log" || fail "the install without a built web page"
[ ! -e "$work/no-site/usr/share/zorvanta/web" ] || fail "a web page installed from a folder without a site"
[ "$(grep -c "No web page installed: $work/none holds no built site (scripts/web builds it)" "$work/no-site.log")" = 1 ] ||
    { cat "$work/no-site.log"; fail "the install without a built web page does not say so on one line"; }
[ -x "$work/no-site/usr/bin/zorvanta-batch" ] || fail "the install without a web page left out the programs"

# The Python module, where the build made it: in the system python3's dist-packages, importable from there, with
# its type stubs, and giving the golden run's report.
if [ -d "$build/python/zorvanta" ]; then
    site="$usr/lib/python3/dist-packages"
    for file in zorvanta/__init__.py zorvanta/__init__.pyi zorvanta/py.typed; do
        [ -f "$site/$file" ] || fail "not installed: the Python module's $file"
    done
    case="$source/tests/golden/house-numbers"
    PYTHONPATH="$site" /usr/bin/python3 - "$source/examples/house" "$case/Otvet.txt" <<'PY' || fail "the installed Python module"
import pathlib, sys
import zorvanta
assert pathlib.Path(zorvanta.__file__).parts[-4:-1] == ("python3", "dist-packages", "zorvanta"), zorvanta.__file__
folder = pathlib.Path(sys.argv[1])
r = zorvanta.run_folder(folder, L=0, nomera=True, size=(200, 150))
assert r.report == pathlib.Path(sys.argv[2]).read_bytes()
PY
fi
echo "installed files checked"
