# Sourced by scripts/setup and scripts/web: installs the Debian packages that are missing.
#
#   install_missing_packages WHO PACKAGE...
#
# WHO begins the progress line ("setup", "web"). A package counts as present when dpkg has it
# installed, or when package_stands_in (the caller may define it) says that something else stands
# in for it. Sets packages_missing to the ones it installed. Another apt-get running at the same
# time holds the lock: apt-get waits for it, and a failed attempt is tried again, ten times in
# all, before the calling script stops.

install_missing_packages() {
  local who="$1"
  shift
  local p
  packages_missing=()
  for p in "$@"; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then continue; fi
    if declare -F package_stands_in >/dev/null && package_stands_in "$p"; then continue; fi
    packages_missing+=("$p")
  done
  if ((${#packages_missing[@]} == 0)); then return 0; fi
  echo "$who: installing ${packages_missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  local attempt
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if $sudo apt-get -o DPkg::Lock::Timeout=120 update -qq &&
       DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
         -o DPkg::Lock::Timeout=120 "${packages_missing[@]}"; then
      return 0
    fi
    if [ "$attempt" = 10 ]; then
      echo "$who: could not install ${packages_missing[*]}" >&2
      exit 1
    fi
    echo "$who: apt-get failed (another one running?); trying again in 15 s"
    sleep 15
  done
}
