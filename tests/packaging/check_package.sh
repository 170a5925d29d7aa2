#!/usr/bin/env bash
# Builds the Debian package from a finished build tree into a scratch folder and checks it as
# a clean machine would receive it: the files it holds, the dependencies dpkg-shlibdeps found,
# that lintian finds no error and no warning in it, and that the binaries unpacked from it run
# and print the project's version.
#   check_package.sh BUILD_DIR VERSION
set -euo pipefail

build="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check_package: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack failed"
}
deb="$(find "$work/out" -maxdepth 1 -name "tavrik_${version}_*.deb" | head -n 1)"
[[ -n "$deb" ]] || fail "no tavrik_${version}_*.deb was made"

dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
id=io.github.tavrik.tavrik
expected=(
  /usr/bin/tavrik
  /usr/bin/ostrel
  /usr/share/applications/$id.desktop
  /usr/share/mime/packages/$id.xml
  /usr/share/metainfo/$id.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/$id.svg
  /usr/share/man/man1/ostrel.1.gz
  /usr/share/man/man1/tavrik.1.gz
  /usr/share/doc/tavrik/ostrel-json.md
  /usr/share/doc/tavrik/copyright
  /usr/share/doc/tavrik/changelog.gz
)
for size in 16 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for catalogue in "$build"/tavrik/tavrik_*.qm; do
  [[ -e "$catalogue" ]] && expected+=("/usr/share/tavrik/translations/$(basename "$catalogue")")
done
for page in "$build"/packaging/man/*.gz; do
  [[ -e "$page" ]] && expected+=("/usr/share/man/man1/$(basename "$page")")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" "$work/contents" || fail "the package lacks $file"
done

depends="$(dpkg-deb --field "$deb" Depends)"
# zlib, minizip, libpng and utf8proc come from the system, so that their security updates
# reach ostrel, which loads them when a command needs them.
for dependency in libqt6widgets6 libc6 fonts-unifont zlib1g libminizip1 libpng16-16 libutf8proc2; do
  [[ "$depends" == *"$dependency"* ]] || fail "Depends lacks $dependency: $depends"
done

# Qt's catalogues, so its dialogs speak the language Tavrik's windows do.
[[ "$(dpkg-deb --field "$deb" Recommends)" == *qt6-translations-l10n* ]] || fail "Recommends lacks qt6-translations-l10n"

dpkg-deb --extract "$deb" "$work/root"
for size in 16 256; do
  [[ "$(file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png")" == *"PNG image data, $size x $size"* ]] ||
    fail "the ${size}x${size} icon is not a ${size}-pixel PNG"
done
[[ "$("$work/root/usr/bin/ostrel" --version)" == "ostrel $version" ]] || fail "the unpacked ostrel does not print its version"
# What every ostrel command maps at start: neither a font rasteriser nor the libraries only
# some commands load.
needed="$(readelf --dynamic "$work/root/usr/bin/ostrel" | grep NEEDED || true)"
for library in libfreetype libpng libz libminizip libutf8proc; do
  [[ "$needed" != *"$library"* ]] || fail "ostrel maps $library at start: $needed"
done
# The manual page sends readers of --json output to the reference the package holds.
# Read whole before the search: grep -q stops at the first match, and under pipefail the
# SIGPIPE that then ends zcat would fail the check on a busy machine.
manual=$(zcat "$work/root/usr/share/man/man1/ostrel.1.gz")
grep -qF '/usr/share/doc/tavrik/ostrel\-json.md' <<<"$manual" ||
  fail "the manual page does not name /usr/share/doc/tavrik/ostrel-json.md"
grep -qF '## validate --json' "$work/root/usr/share/doc/tavrik/ostrel-json.md" ||
  fail "the packaged JSON reference lacks validate"
[[ "$(QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/tavrik" --version)" == *"$version"* ]] ||
  fail "the unpacked tavrik does not print its version"
[[ "$(zcat "$work/root/usr/share/doc/tavrik/changelog.gz" | head -n 1)" == "tavrik ($version) "* ]] ||
  fail "the changelog's newest entry is not version $version"

# Debian's own checks of a package: any error or warning fails, and each is printed.
command -v lintian >/dev/null || fail "lintian is missing (scripts/install-deps)"
lintian --display-info --fail-on error,warning --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || {
  cat "$work/lintian.log" >&2
  fail "lintian found errors or warnings"
}
echo "check_package: lintian finds no error and no warning; what it notes (I: tags):"
grep -v 'running with root privileges' "$work/lintian.log" || true
echo "check_package: $(basename "$deb") holds ${#expected[@]} checked files; Depends: $depends"
# The whole listing goes to the log, for the record of what a release ships.
dpkg-deb --contents "$deb"
