#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing) and runs
# the data set-up steps in scripts/setup.d. Shared by ./run and ./test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

wanted=()
while read -r line; do
  line=${line%%#*}
  line=$(echo "$line" | xargs)
  [ -n "$line" ] && wanted+=("$line")
done < "$top/deps/debian-packages.txt"

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

for step in "$top"/scripts/setup.d/*.sh; do
  [ -e "$step" ] || continue
  bash "$step" "$top"
done
