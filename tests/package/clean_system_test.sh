#!/usr/bin/env bash
# The Debian packages installed into a fresh Debian 12 system, as a new user would get them, and
# checked there:
#   - kestrova-headless (with kestrova-data) installs without SDL or X11 and runs every example:
#     the machine profiles with --machine, the scripts with --script, exit code 0 each;
#   - man finds the three pages;
#   - kestrova (pulling its own dependencies, the fonts among them) starts on an X server under
#     a window manager with its menus in DejaVu: the menu bar's pixels are those of the same
#     package's program on this machine, and differ from what it draws when the menus' face is
#     missing (its built-in fallback font);
#   - the installed desktop entry and AppStream metainfo validate;
#   - apt purge of the three packages, with the dependencies they pulled, leaves nothing behind;
#   - the packages build there from this tree with build-essential and the Build-Depends alone
#     (and whether they come out byte-identical to DEB_DIR's is said);
#   - kestrova-dev installs there, and the sample's folder builds on it and draws its golden frame.
#
#   clean_system_test.sh DEB_DIR [WORK_DIR]
#       DEB_DIR holds the packages of scripts/package (build/package); WORK_DIR (default
#       build/clean-system) keeps the debootstrap of Debian 12 between runs and the downloaded
#       packages, so only the first run needs the archive for long.
#
# Needs root (or sudo) for debootstrap and chroot. Exit code 77 (skipped), saying why, when it
# cannot run here: not root, no debootstrap, or the archive out of reach.
set -euo pipefail
cd "$(dirname "$0")/../.."

debs=$(realpath "$1")
work=$(realpath -m "${2:-build/clean-system}")
mirror=${KESTROVA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
suite=bookworm
# What the fresh system has before the packages: the minimal base and man, to look pages up.
base_packages=man-db

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIP: the clean-system test did not run: $*"
  exit 77
}
say() { echo "clean-system: $*"; }

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null && sudo -n true 2>/dev/null || skip "it needs root for debootstrap and chroot"
  exec sudo -n --preserve-env=KESTROVA_DEBIAN_MIRROR "$0" "$@"
fi
command -v debootstrap >/dev/null || skip "debootstrap is not installed (scripts/setup installs it)"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg --print-architecture)
for p in kestrova kestrova-headless; do
  [ -f "$debs/${p}_${version}_$arch.deb" ] || fail "no ${p}_${version}_$arch.deb in $debs (scripts/package makes it)"
done
[ -f "$debs/kestrova-data_${version}_all.deb" ] || fail "no kestrova-data_${version}_all.deb in $debs"

mkdir -p "$work/apt-archives/partial"
base="$work/$suite-minbase-$arch.tar"
# The archive is needed every time: for debootstrap on the first run, for the packages'
# dependencies on every run (wget comes with debootstrap).
wget -q -O /dev/null --timeout=20 --tries=1 "$mirror/dists/$suite/Release" ||
  skip "the Debian archive ($mirror) cannot be reached, so no fresh system can be made"
if [ ! -f "$base" ]; then
  say "making a fresh $suite system with debootstrap (once; kept in $base)"
  rm -rf "$work/debootstrap"
  debootstrap --variant=minbase --include="$base_packages" --cache-dir="$work/apt-archives" \
    "$suite" "$work/debootstrap" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    fail "debootstrap failed: $(tail -5 "$work/debootstrap.log")"
  tar -C "$work/debootstrap" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$work/debootstrap"
fi

root="$work/root"
out="$work/out"
rm -rf "$root" "$out"
mkdir -p "$root" "$out"
tar -C "$root" -xf "$base"
mkdir -p "$root/tmp/debs"
cp "$debs/kestrova_${version}_$arch.deb" "$debs/kestrova-headless_${version}_$arch.deb" \
  "$debs/kestrova-data_${version}_all.deb" "$root/tmp/debs/"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
printf 'deb %s %s main\n' "$mirror" "$suite" >"$root/etc/apt/sources.list"

# Everything in the system but the places that change by themselves (caches, logs, dpkg's and
# apt's own records), to compare before the install and after the purge.
listing() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./sys -o -path ./dev -o -path ./tmp \
    -o -path ./run -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt \
    -o -path ./var/lib/dpkg -o -path ./var/lib/man-db -o -path ./etc/resolv.conf \) -prune \
    -o -printf '%y %p\n' | sort)
}

# The X server and window manager run here; the fresh system's programs reach them through the
# X socket, so nothing but the packages goes into it.
. tests/support/x_session.sh
require_x_tools xdotool import compare
xvfb_pid=""
wm_pid=""
program_pid=""
cleanup() {
  stop_x_session
  if [ -n "${keep:-}" ]; then return; fi
  rm -rf "$root"
}
trap cleanup EXIT
start_xvfb "$out" clean 1024x768
start_openbox "$out" clean --config-file /dev/null
display_number=${DISPLAY#:}

# in_root COMMAND...: COMMAND in the fresh system, in a mount namespace of its own (so /proc, /dev,
# the X socket and the package cache are gone when it ends), with a clean environment. With
# hidden=DIR set, DIR of the fresh system is empty there.
in_root() {
  unshare --mount --propagation private sh -c '
    root=$1; work=$2; hidden=$3; shift 3
    mount -t proc proc "$root/proc" &&
    mount --rbind /dev "$root/dev" &&
    mkdir -p "$root/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" &&
    mount --bind "$work/apt-archives" "$root/var/cache/apt/archives" &&
    { [ -z "$hidden" ] || mount -t tmpfs hidden "$root$hidden"; } &&
    exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive DISPLAY=":'"$display_number"'" "$@"' \
    sh "$root" "$work" "${hidden:-}" "$@"
}

before=$(listing)
say "apt-get update"
in_root apt-get update -qq >"$out/apt-update.log" 2>&1 ||
  fail "apt-get update failed in the fresh system: $(tail -5 "$out/apt-update.log")"

# kestrova-headless alone: no SDL, no X11.
say "installing kestrova-headless and kestrova-data"
in_root apt-get install -y -qq --no-install-recommends "/tmp/debs/kestrova-headless_${version}_$arch.deb" \
  "/tmp/debs/kestrova-data_${version}_all.deb" >"$out/install-headless.log" 2>&1 ||
  fail "installing kestrova-headless failed: $(tail -10 "$out/install-headless.log")"
graphical=$(in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' |
  grep -E '^(libsdl2|libx11|libxcb|libwayland|libgl|libegl)' || true)
[ -z "$graphical" ] || fail "kestrova-headless pulled in $(echo $graphical)"
say "kestrova-headless installed without SDL or X11"

# Every example, from a scratch folder: the profiles as machines, the scripts as scripts.
mkdir -p "$root/tmp/run"
examples=$(cd "$root/usr/share/kestrova/examples" && ls -- *.json)
[ -n "$examples" ] || fail "no examples are installed"
for example in $examples; do
  path=/usr/share/kestrova/examples/$example
  if grep -q '"steps"' "$root$path"; then option=--script; else option=--machine; fi
  set +e
  in_root sh -c 'cd /tmp/run && exec kestrova-headless "$@"' sh "$option" "$path" \
    --log "/tmp/run/$example.log" >"$out/$example.out" 2>&1
  code=$?
  set -e
  [ "$code" -eq 0 ] || fail "kestrova-headless $option $example: exit code $code: $(tail -5 "$out/$example.out")"
  grep -q '^kestrova-headless: [0-9]* frames' "$out/$example.out" ||
    fail "kestrova-headless $option $example printed no summary: $(cat "$out/$example.out")"
  say "kestrova-headless $option $example: $(grep '^kestrova-headless:' "$out/$example.out")"
done

# The desktop program, with the dependencies the package names.
say "installing kestrova"
in_root apt-get install -y -qq --no-install-recommends "/tmp/debs/kestrova_${version}_$arch.deb" \
  >"$out/install-kestrova.log" 2>&1 || fail "installing kestrova failed: $(tail -10 "$out/install-kestrova.log")"

for page in "1 kestrova" "1 kestrova-headless" "5 kestrova-formats"; do
  # shellcheck disable=SC2086 # section and name
  found=$(in_root man -w $page 2>&1) || fail "man does not find $page: $found"
  # Shown from the file found (man -l writes no formatted copy into man's cache, which would
  # outlive the purge below).
  in_root man -l "$found" 2>/dev/null | grep -q '^NAME' || fail "man $page shows no page ($found)"
done
say "man finds kestrova(1), kestrova-headless(1), kestrova-formats(5)"

desktop-file-validate "$root/usr/share/applications/kestrova.desktop" ||
  fail "the installed desktop entry does not validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.kestrova.kestrova.metainfo.xml" \
  >"$out/appstream.txt" 2>&1 || fail "the installed metainfo does not validate: $(cat "$out/appstream.txt")"
say "the desktop entry and the metainfo validate"

# menu_bar NAME COMMAND...: starts the program in a window (a machine without the 800x600x16
# mode, so it stays in one), waits for its window, crops its menu bar from the screen to
# OUT/NAME.png, and ends it with Esc, as a user would (exit code 0).
menu_bar() {
  local name="$1" window=""
  shift
  "$@" --scale 1 --machine "${profile:-$no_800x600x16}" >"$out/$name.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --class kestrova 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "$name: the program ended: $(tail -5 "$out/$name.log")"
    sleep 0.1
  done
  [ -n "$window" ] || fail "$name: no window within 15 s: $(tail -5 "$out/$name.log")"
  sleep 1  # the first frames and the menu bar drawn
  # The top rows of the program's window: the menu bar, drawn by the program's window system.
  import -window "$window" -crop "x${menu_rows}+0+0" +repage "$out/$name.png"
  end_with_escape "$window"
  [ "$program_code" -eq 0 ] || fail "$name: exit code $program_code: $(tail -5 "$out/$name.log")"
}
menu_rows=18
no_800x600x16=/usr/share/kestrova/examples/machine-without-800x600x16.json

# The reference: the same package's program, unpacked here, with this machine's fonts.
mkdir -p "$out/unpacked" "$out/home"
dpkg-deb -x "$debs/kestrova_${version}_$arch.deb" "$out/unpacked"
profile=$root$no_800x600x16 menu_bar reference env HOME="$out/home" "$out/unpacked/usr/bin/kestrova"
menu_bar installed in_root /usr/bin/kestrova
# And what it draws without the menus' face, as where fonts-dejavu-extra is not installed: the
# DejaVu folder hidden in the fresh system.
font=/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf
[ -f "$root$font" ] || fail "$font is not installed with kestrova"
hidden=$(dirname "$font") menu_bar fallback in_root /usr/bin/kestrova

differing=$(compare -metric AE "$out/reference.png" "$out/installed.png" null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the menu bar in the fresh system differs from this machine's in $differing pixels ($out)"
differing=$(compare -metric AE "$out/installed.png" "$out/fallback.png" null: 2>&1 || true)
[ "$differing" != 0 ] || fail "the menu bar looks the same without its font: the test cannot tell ($out)"
say "kestrova's menu bar is drawn in DejaVu Sans Condensed, as on this machine ($differing pixels from the fallback font)"

# Purge, with everything the packages pulled in.
in_root apt-get purge -y -qq --autoremove kestrova kestrova-headless kestrova-data \
  >"$out/purge.log" 2>&1 || fail "apt purge failed: $(tail -10 "$out/purge.log")"
left=$(diff <(echo "$before") <(listing) || true)
[ -z "$left" ] || fail "apt purge left this behind: $(head -20 <<<"$left")"
traces=$(cd "$root" && find . -xdev -path ./proc -prune -o -iname '*kestrova*' -print | grep -v '^./tmp/' || true)
[ -z "$traces" ] || fail "apt purge left files named after kestrova: $(head -10 <<<"$traces")"
say "apt purge --autoremove leaves the system as it was"

# The same packages built in the fresh system from the source, with build-essential and what
# debian/control's Build-Depends name, nothing else: a missing Build-Depends fails the build.
say "building the packages in the fresh system (build-essential and the Build-Depends only)"
mkdir -p "$root/tmp/src/kestrova"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  xargs -0 cp --parents -P -t "$root/tmp/src/kestrova"
in_root sh -c 'apt-get install -y -qq --no-install-recommends build-essential &&
  cd /tmp/src/kestrova && apt-get build-dep -y -qq -P nocheck ./ &&
  DEB_BUILD_OPTIONS="nocheck parallel=$1" DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -us -uc -b' \
  sh "${JOBS:-8}" >"$out/source-build.log" 2>&1 ||
  fail "the build from source failed in the fresh system: $(tail -10 "$out/source-build.log")"
same=0
for deb in "$root"/tmp/src/*.deb; do
  if cmp -s "$deb" "$debs/$(basename "$deb")"; then same=$((same + 1)); fi
done
# Not a failure when they differ: the two systems may have other versions of the compiler.
say "built there from source; $same of $(ls "$root"/tmp/src/*.deb | wc -l) packages byte-identical to $debs"

# A program of one's own on kestrova-dev there: the sample's folder alone, built against the
# installed package with what the package pulls in (the compiler and CMake came with the build
# above), and run headless to the sample's golden picture.
say "installing kestrova-dev and building the sample on it"
cp "$debs/kestrova-dev_${version}_$arch.deb" "$root/tmp/debs/"
in_root apt-get install -y -qq --no-install-recommends "/tmp/debs/kestrova-dev_${version}_$arch.deb" \
  >"$out/install-dev.log" 2>&1 || fail "installing kestrova-dev failed: $(tail -10 "$out/install-dev.log")"
mkdir -p "$root/tmp/pyramid/source"
cp -r samples/pyramid/. "$root/tmp/pyramid/source/"
in_root sh -c 'cmake -S /tmp/pyramid/source -B /tmp/pyramid/build -DCMAKE_BUILD_TYPE=Release &&
  cmake --build /tmp/pyramid/build -j "$1"' sh "${JOBS:-8}" >"$out/sample-build.log" 2>&1 ||
  fail "the sample did not build on kestrova-dev: $(tail -10 "$out/sample-build.log")"
in_root sh -c 'cd /tmp/pyramid && exec build/pyramid-headless --frames 60 --capture frames --capture-at 60' \
  >"$out/sample-run.log" 2>&1 || fail "the sample built there did not run: $(tail -5 "$out/sample-run.log")"
grep -q '^pyramid-headless: 60 frames' "$out/sample-run.log" || fail "the sample's summary: $(cat "$out/sample-run.log")"
differing=$(compare -metric AE -fuzz 1% "$root/tmp/pyramid/frames/frame-00060.png" \
  tests/samples/golden/pyramid-60.png null: 2>&1 || true)
[ "$differing" = 0 ] || fail "the sample built on kestrova-dev draws frame 60 unlike its golden picture ($differing pixels)"
say "the sample built on kestrova-dev there draws its golden frame 60"
