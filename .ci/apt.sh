# Debian packages for the .ci scripts, which source this file:
#
#   apt_install PACKAGE...   installs those of the packages that are not installed yet
#                            (PACKAGE:ARCH for a package of another architecture, which
#                            is added to dpkg's architectures first)
#   apt_get ARGS...          apt-get with the same wait for the package lock
#
# Another apt-get or an unattended upgrade may hold the package lock when CI starts, so
# apt-get waits for it (up to APT_LOCK_SECONDS) instead of failing: through its own lock
# timeout, and for apt-get update, which does not honour that timeout for the lock of its
# package lists, by trying again while that lock is what stops it.

APT_LOCK_SECONDS=300

apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$APT_LOCK_SECONDS" "$@"
}

apt_update() {
  local log waited=0 code
  log=$(mktemp)
  while true; do
    code=0
    apt_get update >"$log" 2>&1 || code=$?
    cat "$log"
    [ "$code" -ne 0 ] && grep -q 'Could not get lock' "$log" && [ "$waited" -lt "$APT_LOCK_SECONDS" ] || break
    sleep 5
    waited=$((waited + 5))
  done
  rm -f "$log"
  return "$code"
}

apt_install() {
  local package architecture missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing: ${missing[*]}"
  for package in "${missing[@]}"; do
    [[ $package == *:* ]] || continue
    architecture=${package##*:}
    if [ "$architecture" != "$(dpkg --print-architecture)" ] &&
       ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
      dpkg --add-architecture "$architecture"
    fi
  done
  apt_update
  apt_get install -y --no-install-recommends "${missing[@]}"
}
