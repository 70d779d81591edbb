#!/usr/bin/env bash
# A program built on the framework from outside this tree, as another developer builds one: its
# sources in a folder of their own with the CMakeLists.txt they wrote (find_package(Kestrova),
# add_executable, target_link_libraries, kestrova_add_resources), built
#
#   installed   against `cmake --install` of BUILD_DIR into a scratch prefix, configured, built
#               and run with the source and build trees hidden (empty), so that anything the
#               package or the program looked up there would be missing. No installed text file
#               names either tree, each installed header compiles alone, and the program also
#               builds from the fewest lines of CMake where pkg-config finds no SDL2 (asking for
#               the sdl component then fails, saying why; resources given to a static library
#               are refused, saying why);
#   subproject  with this checkout added to a project around it by add_subdirectory, the same
#               CMakeLists.txt unchanged, without the checkout's own programs or tests; and
#               configured once more through FetchContent, where an unconditional
#               find_package(Kestrova) finds the sub-project.
#
# Then the program is run as a user runs it:
#   - headless: --help, --version and the summary line speak in the program's own name; a frame
#     captured is the expected picture (the golden one, pixel for pixel, each channel within 1%);
#   - in a real window on a private X server under openbox: the window appears under its title,
#     F10 opens its menu, F2 its device dialog (found by its caption), Esc closes the dialog, and
#     the program ends with exit code 0; without a display it says so under its own name.
#
#   outside_build_test.sh MODE SOURCE_DIR BUILD_DIR OUT_DIR PROGRAM
#
# KESTROVA_PREFIX=DIR: in the installed mode, the package already installed in DIR (kestrova-dev
# unpacked, say) in place of `cmake --install` of BUILD_DIR.
# PROGRAM names the outside program (program_*() below says where its sources and expectations
# are). OUT_DIR keeps the run's logs and its captured frame. JOBS=N: parallel compile jobs
# (default 4). Exit code 77 (skipped) only when no X server can start here, after the headless
# checks passed.
set -euo pipefail

mode="$1"
src=$(realpath "$2")
build=$(realpath "$3")
out=$(realpath -m "$4")
program="$5"
jobs=${JOBS:-4}
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
say() { echo "outside ($mode): $*"; }

case "$mode" in installed | subproject) ;; *) fail "unknown mode '$mode' (installed or subproject)" ;; esac
for tool in cmake compare identify; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

inside() {  # inside PATH DIR: PATH is DIR or below it
  case "$1/" in "$2"/*) return 0 ;; esac
  return 1
}

rm -rf "$out"
mkdir -p "$out"
# The scratch folder is outside both trees: the installed mode hides them.
scratch_parent=${TMPDIR:-/tmp}
if inside "$scratch_parent" "$src" || inside "$scratch_parent" "$build"; then scratch_parent=/tmp; fi
scratch=$(mktemp -d "$scratch_parent/kestrova-outside.XXXXXX")
cleanup() {
  # Whatever failed, nothing in the clean-up may stop it half-way.
  set +e
  stop_x_session
  rm -rf "$scratch"
}
. "$here/../support/x_session.sh"
xvfb_pid=""
wm_pid=""
program_pid=""
trap cleanup EXIT

# The program's sources, copied into an empty folder, and what it is expected to do.
#   program_dir       the folder with its CMakeLists.txt
#   headless_target, window_target: its two executables
#   name_headless, name_window: the names they introduce themselves by; version;
#   summary_headless, summary_window: the line under "Usage:" in their help
#   window_title      the caption of its main window; dialog_title that of its device dialog
#   golden, golden_frame: the expected picture of the headless run at that frame
#   minimal_cmakelists: the fewest lines of CMake that build its headless program (optional)
program_pyramid() {
  # The sample as its developer keeps it: its folder alone.
  program_dir="$scratch/program"
  mkdir -p "$program_dir"
  cp -r "$src/samples/pyramid/." "$program_dir/"
  headless_target=pyramid-headless
  window_target=pyramid
  name_headless=pyramid-headless
  name_window=pyramid
  version=1.0
  summary_headless="Spin a textured pyramid without a screen, on a virtual clock."
  summary_window="Spin a textured pyramid in a window."
  window_title=Pyramid
  dialog_title="Change device"
  golden="$src/tests/samples/golden/pyramid-60.png"
  golden_frame=60
  # The fewest lines that build it (the framework's targets bring C++20 and everything else).
  minimal_cmakelists='cmake_minimum_required(VERSION 3.25)
project(pyramid LANGUAGES CXX)
find_package(Kestrova REQUIRED)
add_executable(pyramid-headless main_headless.cpp win_main.cpp pyramid_app.cpp)
target_link_libraries(pyramid-headless PRIVATE Kestrova::framework Kestrova::headless)
kestrova_add_resources(pyramid-headless pyramid.rc)'
}

case "$program" in
  pyramid) program_pyramid ;;
  *) fail "unknown program '$program'" ;;
esac

# The trees hidden: in a mount namespace of its own a tmpfs covers each.
hidden=(unshare --mount --propagation private)
if [ "$(id -u)" -ne 0 ]; then hidden=(unshare --map-root-user --mount --propagation private); fi
hide="mount -t tmpfs kestrova-hidden \"$src\""
if ! inside "$build" "$src"; then hide="$hide && mount -t tmpfs kestrova-hidden \"$build\""; fi
in_view() {  # in_view COMMAND...: COMMAND with the trees hidden in the installed mode
  if [ "$mode" = installed ]; then
    "${hidden[@]}" sh -c "$hide && exec \"\$@\"" sh "$@"
  else
    "$@"
  fi
}

configure=(cmake -S "$program_dir" -B "$scratch/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
sanitize=$(sed -n 's/^KESTROVA_SANITIZE:BOOL=//p' "$build/CMakeCache.txt")
if [ "$mode" = installed ]; then
  "${hidden[@]}" true 2>/dev/null || fail "cannot make a mount namespace here (unshare), so the trees cannot be hidden"
  if [ -n "${KESTROVA_PREFIX:-}" ]; then
    prefix=$(realpath "$KESTROVA_PREFIX")
    if inside "$prefix" "$src" || inside "$prefix" "$build"; then
      fail "KESTROVA_PREFIX $prefix is inside a tree this test hides"
    fi
  else
    prefix="$scratch/prefix"
    cmake --install "$build" --prefix "$prefix" >"$out/install.log" 2>&1 ||
      fail "cmake --install failed: $(tail -20 "$out/install.log")"
  fi
  # No installed header or CMake file names either tree (the libraries' debug information
  # does, as any build's does: it is not read to build or run a program).
  named=$(grep -rlIF -e "$src" -e "$build" "$prefix/include" "$prefix/lib" || true)
  [ -z "$named" ] || fail "installed files name the source or build tree: $named"
  # Each installed header compiles on its own from the installed folder alone: none includes a
  # file the package does not have.
  include_dir=$(find "$prefix/include" -name windows.h -printf '%h\n' | head -1)
  [ -n "$include_dir" ] || fail "no windows.h is installed under $prefix/include"
  while IFS= read -r header; do
    relative=${header#"$include_dir"/}
    printf '#include "%s"\n' "$relative" | in_view c++ -std=c++20 -fsyntax-only -Wall -Wextra -I "$include_dir" \
      -x c++ - >"$out/header.log" 2>&1 || fail "the installed $relative does not compile alone: $(head -5 "$out/header.log")"
  done < <(find "$include_dir" -name '*.h' | sort)
  configure+=(-DCMAKE_PREFIX_PATH="$prefix")
  say "the package in $prefix: $(find "$prefix/lib" -name 'libkestrova_*.a' | wc -l) libraries, $(find "$prefix/include" -name '*.h' | wc -l) headers"
else
  # The project around the program and the checkout: the program's CMakeLists.txt as it is.
  mkdir -p "$scratch/around"
  cat >"$scratch/around/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(around LANGUAGES C CXX)
add_subdirectory("$src" kestrova)
add_subdirectory("$program_dir" program)
CMAKE
  configure=(cmake -S "$scratch/around" -B "$scratch/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DKESTROVA_SANITIZE="${sanitize:-OFF}")
fi
in_view "${configure[@]}" >"$out/configure.log" 2>&1 || fail "configuring failed: $(tail -30 "$out/configure.log")"
# A sub-project brings only the framework: none of the checkout's tests, benchmarks or programs.
if [ "$mode" = subproject ]; then
  targets=$(cmake --build "$scratch/build" --target help 2>/dev/null | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
  grep -qx kestrova_machine <<<"$targets" || fail "the build lists no kestrova_machine: is the listing read right?"
  for t in kestrova kestrova-headless platform_layout_tests raster_bench; do
    ! grep -qx -- "$t" <<<"$targets" || fail "the sub-project defines $t"
  done
fi
in_view cmake --build "$scratch/build" -j "$jobs" >"$out/build.log" 2>&1 || fail "building failed: $(grep -m5 -A5 -e 'error' -e 'Error' "$out/build.log" || tail -30 "$out/build.log")"
if grep -q 'warning:' "$out/build.log"; then fail "the build warned: $(grep -m5 'warning:' "$out/build.log")"; fi
# The program's folder with the fewest lines in its CMakeLists.txt, where there are such lines:
# built against the package as well, on a machine where pkg-config finds none of the interactive
# host's libraries (which the headless program does not need), it runs under its own name.
if [ "$mode" = installed ] && [ -n "${minimal_cmakelists:-}" ]; then
  cp -r "$program_dir" "$scratch/minimal"
  printf '%s\n' "$minimal_cmakelists" >"$scratch/minimal/CMakeLists.txt"
  mkdir -p "$scratch/no-pkg-config"
  no_sdl=(env PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR="$scratch/no-pkg-config")
  in_view "${no_sdl[@]}" cmake -S "$scratch/minimal" -B "$scratch/minimal-build" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$out/minimal.log" 2>&1 && in_view cmake --build "$scratch/minimal-build" -j "$jobs" >>"$out/minimal.log" 2>&1 ||
    fail "the program with $(wc -l <"$scratch/minimal/CMakeLists.txt") lines of CMake did not build: $(tail -20 "$out/minimal.log")"
  grep -q "Kestrova: no interactive host (Kestrova::sdl): pkg-config finds no sdl2, imgui, x11" "$out/minimal.log" ||
    fail "the package did not say that the interactive host is missing: $(grep -i kestrova "$out/minimal.log")"
  minimal_version=$(in_view "$scratch/minimal-build/$headless_target" --version | head -1)
  [ "$minimal_version" = "$name_headless $version" ] || fail "the minimal build's --version says \"$minimal_version\""
  # Asked for by name, the missing host is an error at configure time.
  sed -i 's/find_package(Kestrova REQUIRED)/find_package(Kestrova REQUIRED COMPONENTS sdl)/' "$scratch/minimal/CMakeLists.txt"
  if in_view "${no_sdl[@]}" cmake -S "$scratch/minimal" -B "$scratch/minimal-sdl" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$out/minimal-sdl.log" 2>&1; then
    fail "find_package(Kestrova REQUIRED COMPONENTS sdl) succeeded with no SDL2 to be found"
  fi
  grep -q "the component sdl (the interactive host) needs sdl2, imgui, x11" "$out/minimal-sdl.log" ||
    fail "the failed find_package does not say what is missing: $(grep -A8 'CMake Error' "$out/minimal-sdl.log")"
  # Resources given to a static library would never reach the program: refused, saying why.
  printf '%s\n' "$minimal_cmakelists" | sed 's/^kestrova_add_resources(.*/add_library(scene STATIC pyramid_app.cpp)\nkestrova_add_resources(scene pyramid.rc)/' \
    >"$scratch/minimal/CMakeLists.txt"
  if in_view cmake -S "$scratch/minimal" -B "$scratch/minimal-static" -DCMAKE_PREFIX_PATH="$prefix" \
    >"$out/minimal-static.log" 2>&1; then
    fail "kestrova_add_resources took a static library"
  fi
  grep -q "scene is a STATIC_LIBRARY" "$out/minimal-static.log" ||
    fail "kestrova_add_resources refused a static library without saying why: $(grep -A6 'CMake Error' "$out/minimal-static.log")"
  say "built from $(printf '%s\n' "$minimal_cmakelists" | wc -l) lines of CMake too, without SDL2: \"$minimal_version\""
fi
# FetchContent takes the checkout the same way: configured (the build is the one above), the
# program's targets are there with the framework's and none of the checkout's own. The program
# is the one of the fewest lines where there is one: its unconditional find_package(Kestrova)
# finds the sub-project.
if [ "$mode" = subproject ]; then
  fetch_program="$program_dir"
  if [ -n "${minimal_cmakelists:-}" ]; then
    fetch_program="$scratch/fetch-program"
    cp -r "$program_dir" "$fetch_program"
    printf '%s\n' "$minimal_cmakelists" >"$fetch_program/CMakeLists.txt"
  fi
  mkdir -p "$scratch/fetch"
  cat >"$scratch/fetch/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(fetch LANGUAGES C CXX)
include(FetchContent)
FetchContent_Declare(Kestrova SOURCE_DIR "$src")
FetchContent_MakeAvailable(Kestrova)
add_subdirectory("$fetch_program" program)
CMAKE
  cmake -S "$scratch/fetch" -B "$scratch/fetch-build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    >"$out/fetch.log" 2>&1 || fail "configuring with FetchContent failed: $(tail -20 "$out/fetch.log")"
  targets=$(cmake --build "$scratch/fetch-build" --target help 2>/dev/null | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
  for t in "$headless_target" kestrova_machine kestrova-rc; do
    grep -qx -- "$t" <<<"$targets" || fail "with FetchContent there is no target $t"
  done
  ! grep -qx -e kestrova -e kestrova-headless -e platform_layout_tests <<<"$targets" ||
    fail "with FetchContent the checkout's own programs or tests are there too"
  say "FetchContent configures the same program on the checkout"
fi
headless=$(find "$scratch/build" -type f -name "$headless_target" -perm -u+x | head -1)
window_program=$(find "$scratch/build" -type f -name "$window_target" -perm -u+x | head -1)
[ -n "$headless" ] && [ -n "$window_program" ] || fail "the build made no $headless_target or $window_target"
say "built $headless_target and $window_target"

# The program's own name in its help, its version and its summary line.
help=$(in_view "$headless" --help)
[ "$(sed -n 1p <<<"$help")" = "Usage: $name_headless [OPTION]..." ] || fail "--help begins \"$(sed -n 1p <<<"$help")\""
[ "$(sed -n 2p <<<"$help")" = "$summary_headless" ] ||
  fail "--help's summary is \"$(sed -n 2p <<<"$help")\", not \"$summary_headless\""
version_line=$(in_view "$headless" --version | head -1)
[ "$version_line" = "$name_headless $version" ] || fail "--version says \"$version_line\""
window_help=$(env -u DISPLAY "$window_program" --help | head -2)
[ "$window_help" = "Usage: $name_window [OPTION]..."$'\n'"$summary_window" ] || fail "the window program's --help begins \"$window_help\""
if grep -qi kestrova <<<"$help$version_line$window_help"; then
  fail "the program's help or version names Kestrova: $(grep -i kestrova <<<"$help$version_line$window_help" | head -3)"
fi

mkdir -p "$scratch/run"
set +e
(cd "$scratch/run" && in_view "$headless" --frames "$golden_frame" --capture "$scratch/run/frames" \
  --capture-at "$golden_frame") >"$out/headless.out" 2>"$out/headless.err"
code=$?
set -e
[ "$code" -eq 0 ] || fail "the headless run ended with $code: $(cat "$out/headless.out" "$out/headless.err")"
summary_line=$(cat "$out/headless.out")
[[ "$summary_line" == "$name_headless: $golden_frame frames"* ]] || fail "the summary line is \"$summary_line\""
[ ! -s "$out/headless.err" ] || fail "the headless run wrote to standard error: $(head -5 "$out/headless.err")"
shot=$(printf '%s/run/frames/frame-%05d.png' "$scratch" "$golden_frame")
[ -s "$shot" ] || fail "no capture of frame $golden_frame"
cp "$shot" "$out/captured.png"
[ "$(identify -format '%wx%h' "$shot")" = "$(identify -format '%wx%h' "$golden")" ] ||
  fail "frame $golden_frame is $(identify -format '%wx%h' "$shot"), the golden picture $(identify -format '%wx%h' "$golden")"
differ=$(compare -metric AE -fuzz 1% "$shot" "$golden" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "frame $golden_frame differs from $golden in $differ pixels (see $out/captured.png)"
say "headless: \"$summary_line\"; frame $golden_frame is the golden picture"

# Without a display the window program says so under its own name.
set +e
no_display=$(env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= "$window_program" 2>&1 >/dev/null)
code=$?
set -e
[ "$code" -eq 1 ] && [[ "$no_display" == "$name_window: no display"* ]] ||
  fail "without a display: exit $code, \"$no_display\""

# The real window.
require_x_tools xdotool xwininfo
# The system libraries' own leaks kept out of a sanitized build's report (a copy: the trees are
# hidden from the program).
cp "$here/../platform/host/system_leaks.supp" "$scratch/system_leaks.supp"
export LSAN_OPTIONS="suppressions=$scratch/system_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
start_xvfb "$out" outside 1024x768
mkdir -p "$scratch/home"
HOME="$scratch/home" start_openbox "$out" outside
(cd "$scratch/run" && exec "${hidden[@]}" sh -c "$([ "$mode" = installed ] && echo "$hide &&") exec \"\$@\"" sh \
  "$window_program" --log "$scratch/run/window.jsonl") >"$out/window.log" 2>&1 &
program_pid=$!
wait_for_window "$program_pid" || fail "no window appeared: $(tail -5 "$out/window.log")"
title=$(xdotool getwindowname "$window")
[ "$title" = "$window_title" ] || fail "the window is titled \"$title\", not \"$window_title\""
# A program that starts full screen is brought back to a window first (Alt+Enter).
window_geometry "$window"
if [ "$gw" -ge 1024 ]; then
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+Return
  for _ in $(seq 50); do
    window_geometry "$window"
    [ "$gw" -lt 1024 ] && break
    sleep 0.2
  done
  [ "$gw" -lt 1024 ] || fail "Alt+Enter did not give a window"
fi

others() {  # the program's visible windows other than its main one
  xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -vx "$window" || true
}
wait_other() {  # wait_other WHAT: sets other to a second window, up to 5 s
  other=""
  for _ in $(seq 50); do
    other=$(others | head -1)
    [ -n "$other" ] && return 0
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for $1: $(tail -5 "$out/window.log")"
    sleep 0.1
  done
  fail "no $1 appeared"
}
wait_alone() {
  for _ in $(seq 50); do
    [ -z "$(others)" ] && return 0
    sleep 0.1
  done
  fail "$1 stayed on the screen"
}

# F10 and Down open the first menu; Esc twice closes it again.
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key --clearmodifiers F10
sleep 0.3
xdotool key --clearmodifiers Down
wait_other "menu after F10 and Down"
xdotool key --clearmodifiers Escape
sleep 0.2
xdotool key --clearmodifiers Escape
wait_alone "the menu after Esc"
# F2: the device dialog, by its caption; Esc closes it.
xdotool windowfocus "$window" 2>/dev/null || true
xdotool key --clearmodifiers F2
wait_other "device dialog after F2"
dialog=$(xdotool getwindowname "$other")
[ "$dialog" = "$dialog_title" ] || fail "F2 opened \"$dialog\", not \"$dialog_title\""
xdotool windowfocus "$other" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_alone "the device dialog after Esc"
end_with_escape "$window"
[ "$program_code" -eq 0 ] || fail "the window program ended with $program_code: $(tail -5 "$out/window.log")"
say "window: \"$title\", its menu on F10, \"$dialog\" on F2, exit code 0 on Esc"
