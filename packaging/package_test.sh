#!/usr/bin/env bash
# Builds the Debian package of a built tree, unpacks it into a scratch root
# with dpkg -x and runs the installed programs from there with a fresh
# working directory; validates the desktop entry and the AppStream metainfo.
#   package_test.sh BUILD_DIR SOURCE_DIR/packaging
set -euo pipefail
build=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >cpack.log 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(find "$scratch/package" -maxdepth 1 -name 'kelmar_*.deb' | head -n 1)
[[ -n $deb ]] || fail "no kelmar_*.deb written"

# Dependencies computed from the binaries: Qt and the Swiss Ephemeris among them.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libswe libc6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
usr="$root/usr"
for file in bin/kelm bin/pairwin bin/kelmcli bin/textvw \
            share/kelmar/kelmw.t share/kelmar/abasa.bod share/kelmar/atm.ttf share/kelmar/daycour.ttf \
            share/applications/ru.kelmar.kelm.desktop share/metainfo/ru.kelmar.kelm.metainfo.xml \
            share/mime/packages/ru.kelmar.kelm.xml share/icons/hicolor/scalable/apps/ru.kelmar.kelm.svg \
            share/icons/hicolor/48x48/apps/ru.kelmar.kelm.png \
            share/man/man1/kelm.1.gz share/man/man1/kelmcli.1.gz share/man/man1/pairwin.1.gz; do
  [[ -e $usr/$file ]] || fail "the package lacks /usr/$file"
done
for leftover in jur.jur kelm kelmcli; do
  [[ ! -e $usr/share/kelmar/$leftover ]] || fail "the shipped data holds $leftover"
done

desktop-file-validate "$usr/share/applications/ru.kelmar.kelm.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr/share/metainfo/ru.kelmar.kelm.metainfo.xml" || fail "appstreamcli validate"
grep -q '^Name\[ru\]=' "$usr/share/applications/ru.kelmar.kelm.desktop" || fail "no Russian name"
grep -q 'application/x-kelmar-cards' "$usr/share/applications/ru.kelmar.kelm.desktop" || fail "no MIME type"
gzip -dc "$usr/share/man/man1/kelmcli.1.gz" | grep -q '^\.TH KELMCLI 1' || fail "kelmcli.1 is not a manual page"

before=$(cd "$root" && find . | sort)

# The installed kelmcli, in an empty directory.
work="$scratch/work"
mkdir -p "$work"
version=$(cd "$work" && "$usr/bin/kelmcli" --version)
[[ $version == "kelmcli (Kelmar) "[0-9]* ]] || fail "kelmcli --version printed: $version"
chart=$(cd "$work" && "$usr/bin/kelmcli" chart --date "16.05.1945 05:00:00" --tz 3 --lat 55.45 --lon 37.37 --house 3 --json)
[[ $chart == *'"utJd": 2431591.58'* ]] ||
  fail "kelmcli chart printed: $chart"

# The installed kelm on a virtual display, with a fresh working directory: it
# seeds it from /usr/share/kelmar and saves a picture of its window.
export KELMAR_HOME="$scratch/home"
status=0
KELM_SCREENSHOT="$scratch/kelm.png" xvfb-run -a -s "-screen 0 1280x1024x24" "$usr/bin/kelm" \
  >"$scratch/kelm.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || { cat "$scratch/kelm.log" >&2; fail "the installed kelm ended with status $status"; }
[[ -s $scratch/kelm.png ]] || fail "the installed kelm saved no picture"
for seeded in kelmw.t abasa.bod atm.ttf kelm.ini; do
  [[ -e $KELMAR_HOME/$seeded ]] || fail "the working directory lacks $seeded after the first start"
done

after=$(cd "$root" && find . | sort)
[[ $before == "$after" ]] || fail "running the programs changed the installation: $(diff <(echo "$before") <(echo "$after"))"
echo "package test: $(basename "$deb") installs and runs"
