#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks what a packager and a screen-saver
# daemon rely on: the files are where the standard layout puts them, the desktop entry validates
# and names the installed demo saver, the manual pages format without warnings, and the installed
# saver reads the demo's settings file beside it.
set -euo pipefail
build_dir=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=/usr/local

DESTDIR=$stage cmake --install "$build_dir" --prefix "$prefix" >/dev/null
root=$stage$prefix
fail() { echo "check-install: $*" >&2; exit 1; }

for f in bin/imagesaver bin/imagesaver-tool libexec/imagesaver/imagesaver-tool-qt \
  share/man/man1/imagesaver.1 \
  share/man/man1/imagesaver-tool.1 share/applications/screensavers/imagesaver.desktop \
  share/imagesaver/demo/Demo.002; do
  [[ -e $root/$f ]] || fail "missing $f"
done
[[ -x $root/bin/imagesaver ]] || fail "bin/imagesaver is not executable"
if [[ -e $build_dir/src/app/libmpegdll.so ]]; then
  ls "$root"/lib*/libmpegdll.so >/dev/null 2>&1 || fail "libmpegdll.so is not installed"
fi

# The demo saver is a link to the installed saver, so it reads Demo.002 beside itself.
link=$root/share/imagesaver/demo/Demo
[[ -L $link ]] || fail "the demo saver is not a link"
[[ $(realpath "$link") == $(realpath "$root/bin/imagesaver") ]] || fail "the demo saver links elsewhere"

desktop=$root/share/applications/screensavers/imagesaver.desktop
desktop-file-validate "$desktop" | grep -v '^.*: hint: ' && fail "desktop entry does not validate"
grep -qx "Exec=$prefix/share/imagesaver/demo/Demo /s" "$desktop" || fail "desktop entry runs something else"

for page in imagesaver imagesaver-tool; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man1/$page.1" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$page.1: $warnings"
done

# The installed tool reads the installed demo's settings as the saver beside them would (which
# the tool hands to its full program among the library programs).
"$root/bin/imagesaver-tool" settings "$root/share/imagesaver/demo/Demo.002" | grep -q 'ScrName' \
  || fail "the installed tool cannot read the installed demo"
# And prepares a picture itself, without Qt.
"$root/bin/imagesaver-tool" prepare "$root/share/imagesaver/demo/city.jpg" --size 64x48 \
  -o "$stage/prepared.ppm" >/dev/null || fail "the installed tool cannot prepare a photo"
echo "check-install: the installed layout is complete"
