#!/usr/bin/env bash
# The programs as a user gets them, out of the source and build trees' reach.
#
#   package_test.sh install SOURCE_DIR BUILD_DIR VERSION HARDENED
#       `cmake --install` into a scratch prefix: the programs stripped and, when HARDENED is ON,
#       built with Debian's hardening (PIE, RELRO, BIND_NOW, stack protector, checked functions)
#   package_test.sh deb SOURCE_DIR BUILD_DIR VERSION DEB_DIR
#       the Debian packages scripts/package left in DEB_DIR: their fields (the fonts the programs
#       load among kestrova's Depends, no SDL or X11 for kestrova-headless, the -dev packages
#       kestrova-dev's CMake package looks for), lintian --pedantic, then unpacked together and
#       run, and a program built on the unpacked kestrova-dev (tests/outside)
#
# Both run the unpacked or installed kestrova-headless on an installed example script, from a
# scratch folder, in a mount namespace where the source and build trees are empty: anything the
# programs looked up there would be missing. Where strace is installed, the deb run is also traced
# and any file call naming either tree fails the test.
set -euo pipefail

mode="$1"
src=$(realpath "$2")
build=$(realpath "$3")
version="$4"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

inside() {  # inside PATH DIR: PATH is DIR or below it
  case "$1/" in "$2"/*) return 0 ;; esac
  return 1
}

has_dep() {  # has_dep DEPENDS PACKAGE: PACKAGE is one of the Depends field's packages
  case ", $1," in *", $2 "* | *", $2,"*) return 0 ;; esac
  return 1
}

scratch_parent=${TMPDIR:-/tmp}
if inside "$scratch_parent" "$src" || inside "$scratch_parent" "$build"; then scratch_parent=/tmp; fi
scratch=$(mktemp -d "$scratch_parent/kestrova-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
arch=$(dpkg --print-architecture)

# The font files the native platform's code loads (the compiled programs build some of these paths
# in code, out of a text search's reach).
fonts=$(grep -rhoE '"/usr/share/fonts/[A-Za-z0-9/_.-]+\.ttf"' "$src/platform" --include='*.h' \
  --include='*.cpp' --exclude-dir=web | tr -d '"' | sort -u)
[ -n "$fonts" ] || fail "the platform names no font file"

if [ "$mode" = deb ]; then
  debs=$(realpath "$5")
  for tool in dpkg-deb lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
  done
  for p in kestrova kestrova-headless kestrova-data kestrova-dev; do
    a=$arch
    [ "$p" = kestrova-data ] && a=all
    deb="$debs/${p}_${version}_$a.deb"
    [ -f "$deb" ] || fail "no $(basename "$deb") in $debs (scripts/package makes it)"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$p's Version is $(dpkg-deb -f "$deb" Version)"
    dpkg-deb -x "$deb" "$root"
  done
  for p in kestrova kestrova-headless; do
    [ -f "$debs/${p}-dbgsym_${version}_$arch.deb" ] || fail "no debug symbols package for $p"
  done

  # The libraries the programs link, as dpkg-shlibdeps finds them, and the fonts read as files.
  depends=$(dpkg-deb -f "$debs/kestrova_${version}_$arch.deb" Depends)
  echo "kestrova Depends: $depends"
  for needed in libc6 libstdc++6 libfreetype6 libsdl2-2.0-0 libx11-6 kestrova-data; do
    has_dep "$depends" "$needed" || fail "kestrova's Depends lacks $needed: $depends"
  done
  # Every font file the programs load, and the package that holds it on this system.
  for font in $fonts; do
    owner=$(dpkg -S "$font" 2>/dev/null | cut -d: -f1) || fail "no installed package holds $font"
    has_dep "$depends" "$owner" || fail "kestrova loads $font from $owner, which Depends lacks: $depends"
    echo "font: $font from $owner"
  done
  headless_depends=$(dpkg-deb -f "$debs/kestrova-headless_${version}_$arch.deb" Depends)
  echo "kestrova-headless Depends: $headless_depends"
  for needed in libfreetype6 libpng16-16 fonts-dejavu-core kestrova-data; do
    has_dep "$headless_depends" "$needed" || fail "kestrova-headless's Depends lacks $needed"
  done
  case "$headless_depends" in *sdl* | *libx11* | *libxcb*) fail "kestrova-headless needs SDL or X11: $headless_depends" ;; esac
  # The development package: what find_package(Kestrova) looks for again is among its Depends.
  dev_depends=$(dpkg-deb -f "$debs/kestrova-dev_${version}_$arch.deb" Depends)
  echo "kestrova-dev Depends: $dev_depends"
  for needed in libfreetype-dev libpng-dev nlohmann-json3-dev libsdl2-dev libimgui-dev libx11-dev pkg-config; do
    has_dep "$dev_depends" "$needed" || fail "kestrova-dev's Depends lacks $needed: $dev_depends"
  done
  # A program built on it loads the same font files as the demo's programs.
  for font in $fonts; do
    owner=$(dpkg -S "$font" 2>/dev/null | cut -d: -f1) || fail "no installed package holds $font"
    has_dep "$dev_depends" "$owner" || fail "programs built on kestrova-dev load $font from $owner, which its Depends lacks"
  done
  static=$(dpkg-deb -f "$debs/kestrova_${version}_$arch.deb" Static-Built-Using)
  for built_in in imgui nlohmann-json3; do
    has_dep "$static" "$built_in" || fail "kestrova's Static-Built-Using lacks $built_in: $static"
  done

  # lintian runs as root here and says so on a line of its own; that line is not about the
  # package. Debian 12's lintian does not know Static-Built-Using (the programs' packages override
  # the tag; their debug packages cannot).
  lintian_out=$(lintian --display-info --pedantic "$debs"/kestrova_"${version}"_"$arch".changes 2>&1 |
    grep -v -e '^running with root privileges' -e '^W: [a-z-]*-dbgsym: unknown-field Static-Built-Using$' ||
    true)
  echo "lintian:"
  printf '%s\n' "${lintian_out:-(nothing)}" | sed 's/^/  /'
  [ -z "$lintian_out" ] || fail "lintian --pedantic has something to say"
else
  hardened="$5"
  cmake --install "$build" --prefix "$root/usr" >"$scratch/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -20 "$scratch/install.log")"
  for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    sections=$(readelf -S -W "$program")
    case "$sections" in *" .symtab "* | *" .debug_info "*) fail "$name is installed unstripped" ;; esac
    [ "$hardened" = ON ] || continue
    readelf -h "$program" | grep -q 'Type: *DYN' || fail "$name is not a position-independent executable"
    readelf -l -W "$program" | grep -q GNU_RELRO || fail "$name has no read-only relocations (RELRO)"
    readelf -d -W "$program" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' || fail "$name is not linked with -z now"
    imports=$(readelf --dyn-syms -W "$program")
    grep -q '__stack_chk_fail' <<<"$imports" || fail "$name is built without the stack protector"
    grep -Eq '__[a-z]+_chk' <<<"$imports" || fail "$name uses no checked (fortified) function"
    echo "$name: stripped, $(stat -c %s "$program") bytes, hardened"
  done
fi

# Everything an installation holds, where a desktop looks for it.
usr="$root/usr"
expected=(bin/kestrova-headless share/applications/kestrova.desktop
  share/man/man1/kestrova.1.gz share/man/man1/kestrova-headless.1.gz
  share/man/man5/kestrova-formats.5.gz share/doc/kestrova/copyright share/doc/kestrova/changelog.gz
  share/kestrova/examples/machine.json share/kestrova/examples/context-menu.json)
if [ -e "$build/bin/kestrova" ]; then
  expected+=(bin/kestrova share/metainfo/org.kestrova.kestrova.metainfo.xml)
fi
for size in 16 32 48 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/kestrova.png"); done
for f in "${expected[@]}"; do [ -f "$usr/$f" ] || fail "$f is not installed"; done
# The framework's package beside the programs (kestrova-dev): the headers as a program includes
# them, the resource compiler, the CMake package in the system's library folder.
for f in include/kestrova/windows.h include/kestrova/kestrova_host.h include/kestrova/kestrova_version.h \
  include/kestrova/appshell/app_shell.h include/kestrova/appbase/resource_ids.h libexec/kestrova/kestrova-rc; do
  [ -f "$usr/$f" ] || fail "$f is not installed"
done
config=$(find "$usr/lib" -path '*/cmake/Kestrova/KestrovaConfig.cmake')
[ -n "$config" ] || fail "no lib/cmake/Kestrova/KestrovaConfig.cmake is installed"
libraries=$(dirname "$(dirname "$(dirname "$config")")")
[ -f "$libraries/libkestrova_appshell.a" ] || fail "the framework's libraries are not beside its CMake package in $libraries"
grep -q "Copyright: .* The Kestrova authors" "$usr/share/doc/kestrova/copyright" ||
  fail "the copyright file does not name The Kestrova authors"
grep -q "^License: Expat" "$usr/share/doc/kestrova/copyright" || fail "the copyright file gives no licence"
# The notices of the code compiled into the programs travel with them.
for holder in "Niels Lohmann" "Omar Cornut" "Sean Barrett"; do
  grep -q "Copyright .*$holder" "$usr/share/doc/kestrova/copyright" ||
    fail "the copyright file lacks the notice of $holder, whose code is compiled in"
done
if [ -e "$usr/bin/kestrova" ]; then
  command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/setup installs it)"
  appstreamcli validate --no-net --pedantic "$usr/share/metainfo/org.kestrova.kestrova.metainfo.xml" \
    >"$scratch/appstream.txt" 2>&1 || fail "the metainfo does not validate: $(cat "$scratch/appstream.txt")"
  grep -q "<release version=\"$version\"" "$usr/share/metainfo/org.kestrova.kestrova.metainfo.xml" ||
    fail "the metainfo names no release $version"
fi
# kestrova(1) names every font file, so a user whose menus look wrong finds what is missing.
if [ -e "$usr/bin/kestrova" ]; then
  for font in $fonts; do
    zcat "$usr/share/man/man1/kestrova.1.gz" | grep -qF "$font" || fail "kestrova(1) does not name $font"
  done
fi
# The changelog's newest entry is this version.
top=$(zcat "$usr/share/doc/kestrova/changelog.gz" | head -1)
[[ "$top" == "kestrova ($version) "* ]] || fail "the changelog starts with \"$top\", not version $version"

# The run: a clean environment, a scratch folder as the working directory, the trees emptied.
run_dir="$scratch/run"
mkdir -p "$run_dir" "$scratch/home"
clean_env=(env -i PATH=/usr/bin:/bin HOME="$scratch/home" LANG=C.UTF-8)
for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  if [ -n "${!v:-}" ]; then clean_env+=("$v=${!v}"); fi
done
hide="mount -t tmpfs kestrova-hidden \"$src\""
if ! inside "$build" "$src"; then hide="$hide && mount -t tmpfs kestrova-hidden \"$build\""; fi
hidden=(unshare --mount --propagation private)
if [ "$(id -u)" -ne 0 ]; then hidden=(unshare --map-root-user --mount --propagation private); fi
"${hidden[@]}" true 2>/dev/null ||
  fail "cannot make a mount namespace here (unshare), so the trees cannot be hidden"
# In the namespace the trees are empty (or, for a build tree inside the source tree, gone).
"${hidden[@]}" sh -c "$hide && for d in \"$src\" \"$build\"; do [ ! -e \"\$d\" ] || [ -z \"\$(ls -A \"\$d\")\" ] || exit 1; done" ||
  fail "the source and build trees are still visible in the namespace"

program="$usr/bin/kestrova-headless"
script="$usr/share/kestrova/examples/context-menu.json"
trace=()
if [ "$mode" = deb ] && command -v strace >/dev/null; then
  trace=(strace -f -qq -e trace=%file -o "$scratch/trace.txt")
fi

run() {  # run ARGS...: the program in the namespace with the trees hidden; output in run_dir
  (cd "$run_dir" && "${hidden[@]}" sh -c "$hide && exec \"\$@\"" sh "${clean_env[@]}" "${trace[@]}" \
    "$program" "$@")
}

version_line=$(run --version | head -1)
[ "$version_line" = "kestrova-headless (Kestrova) $version" ] || fail "--version says \"$version_line\""

set +e
run --frames 30 --script "$script" --log log.json >"$scratch/out.txt" 2>"$scratch/err.txt"
code=$?
set -e
[ "$code" -eq 0 ] || fail "exit code $code: $(cat "$scratch/out.txt" "$scratch/err.txt")"
grep -q "^kestrova-headless: 30 frames" "$scratch/out.txt" || fail "no summary of 30 frames: $(cat "$scratch/out.txt")"
if [ -s "$scratch/err.txt" ]; then fail "it wrote to standard error: $(head -5 "$scratch/err.txt")"; fi

# The log: 30 frames, full screen at start-up, in a window after the context menu's "toggle full
# screen" at frame 10, and the exit code 0.
log="$run_dir/log.json"
[ -s "$log" ] || fail "no log"
frames=$(jq -s '[.[] | select(.event == "frame")] | length' "$log")
[ "$frames" -eq 30 ] || fail "the log has $frames frames, expected 30"
first=$(jq -s -c '[.[] | select(.event == "frame")][0] | [.fullscreen, .width, .height, .bpp]' "$log")
[ "$first" = "[true,800,600,16]" ] || fail "the first frame is $first, expected full screen 800x600x16"
last=$(jq -s -c '[.[] | select(.event == "frame")][-1] | .fullscreen' "$log")
[ "$last" = "false" ] || fail "the last frame is not in a window after the context menu's command"
exit_code=$(jq -s '[.[] | select(.event == "exit")][0].code' "$log")
[ "$exit_code" = 0 ] || fail "the log's exit event has code $exit_code"
echo "run: 30 frames, full screen then windowed, exit code 0, from $run_dir"

if [ ${#trace[@]} -gt 0 ]; then
  touched=$(grep -F -e "\"$src/" -e "\"$src\"" -e "\"$build/" -e "\"$build\"" "$scratch/trace.txt" || true)
  [ -z "$touched" ] || fail "the program looked in the source or build tree: $(printf '%s\n' "$touched" | head -5)"
  echo "strace: $(grep -c . "$scratch/trace.txt") file calls, none in $src or $build"
fi

# A program built on kestrova-dev as it is unpacked, from outside the trees, run headless and in a
# real window (tests/outside).
if [ "$mode" = deb ]; then
  set +e
  KESTROVA_PREFIX="$usr" "$src/tests/outside/outside_build_test.sh" installed "$src" "$build" \
    "$build/tests/outside/deb" pyramid
  code=$?
  set -e
  [ "$code" -eq 0 ] || [ "$code" -eq 77 ] ||
    fail "the program built on kestrova-dev failed (its logs are in $build/tests/outside/deb)"
fi
