#!/usr/bin/env bash
# The Debian package: built by CPack from the build tree into a temporary folder; it must hold the installed
# files, name its run-time dependencies, and its programs must still run once unpacked (stripped); it holds the
# web page, the built site's very files, where scripts/web has built it into SITE, and none where not.
#   check_package.sh BUILD_DIR VERSION [SITE]
set -euo pipefail
build="$1"
version="$2"
site="${3:-}"
id=org.zorvanta.Zorvanta
export LC_ALL=C.UTF-8

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb="$work/zorvanta_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zorvanta ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# The dependencies as dpkg-shlibdeps found them from the programs' libraries.
depends="$(field Depends)"
tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//' >"$work/depends.txt"
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -qxF "$package" "$work/depends.txt" || fail "Depends lacks $package: $depends"
done

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents.txt"
for file in ./usr/bin/zorvanta ./usr/bin/zorvanta-batch "./usr/share/applications/$id.desktop" \
            "./usr/share/icons/hicolor/scalable/apps/$id.svg" "./usr/share/metainfo/$id.metainfo.xml" \
            ./usr/share/man/man1/zorvanta.1.gz ./usr/share/man/man1/zorvanta-batch.1.gz \
            ./usr/share/doc/zorvanta/copyright ./usr/share/doc/zorvanta/examples/house/Axyz.txt \
            ./usr/share/doc/zorvanta/examples/corridor/Cmd.txt ./usr/share/doc/zorvanta/guide.md \
            ./usr/share/doc/zorvanta/figures/corridor-sweep.svg; do
    grep -qxF "$file" "$work/contents.txt" || fail "package lacks $file"
done
# The Python module, where the build made it.
if [ -d "$build/python/zorvanta" ]; then
    grep -q '^\./usr/lib/python3/dist-packages/zorvanta/_zorvanta\..*\.so$' "$work/contents.txt" ||
        fail "package lacks the Python module"
fi
# Files only under /usr, owned by root.
dpkg-deb -c "$deb" | awk '$2 != "root/root" || $NF !~ /^\.\/usr\//' >"$work/stray.txt"
[ ! -s "$work/stray.txt" ] || { cat "$work/stray.txt"; fail "files outside /usr or not root's"; }

dpkg-deb -x "$deb" "$work/unpacked"
[ "$("$work/unpacked/usr/bin/zorvanta-batch" --version)" = "zorvanta-batch $version" ] ||
    fail "unpacked zorvanta-batch does not run"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/unpacked/usr/bin/zorvanta" --version)" = "zorvanta $version" ] ||
    fail "unpacked zorvanta does not run"
# The web page: the site's files, byte for byte (not stripped, nothing left out), or none without a built site.
web="$work/unpacked/usr/share/zorvanta/web"
if [ -n "$site" ] && [ -f "$site/index.html" ]; then
    for file in ./usr/share/zorvanta/web/index.html ./usr/share/zorvanta/web/zorvanta-web.wasm \
                ./usr/share/zorvanta/web/zorvanta-web.js ./usr/share/zorvanta/web/worker.js; do
        grep -qxF "$file" "$work/contents.txt" || fail "package lacks $file"
    done
    cmp "$site/index.html" "$web/index.html" || fail "the package's index.html is not the site's"
    cmp "$site/zorvanta-web.wasm" "$web/zorvanta-web.wasm" || fail "the package's module is not the site's"
    diff -r "$site" "$web" >"$work/web.diff" || { head "$work/web.diff"; fail "the package's web page is not the site"; }
else
    ! grep -q '^\./usr/share/zorvanta/web/' "$work/contents.txt" || fail "a web page in the package without a built site"
fi
echo "package $(basename "$deb") checked"
