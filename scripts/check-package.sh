#!/usr/bin/env bash
# Builds the Debian package and tries it on a clean machine: a fresh Debian
# root made by debootstrap, where "apt-get install ./parlex_*.deb" must pull in
# everything the program needs. There, as an ordinary user, the installed
# program translates a file with a user word, starts its window (off-screen),
# and is removed again. Needs root and the Debian mirror; takes a few minutes.
#   scripts/check-package.sh [root folder]   (default /var/tmp/parlex-package-root)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PARLEX_BUILD_DIR:-$top/build}
root=${1:-/var/tmp/parlex-package-root}
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=${PARLEX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=/var/tmp/parlex-package-base-$suite.tgz

[ "$(id -u)" -eq 0 ] || { echo "check-package.sh must run as root (debootstrap, chroot)" >&2; exit 2; }

"$top/scripts/build.sh"
rm -f "$build"/parlex_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/parlex_*.deb)
echo "== $(basename "$deb")"
dpkg-deb -f "$deb" Depends Recommends

# The downloaded base packages are kept, the root itself is made afresh.
rm -rf "$root"
if [ ! -f "$cache" ]; then
  debootstrap --variant=minbase --make-tarball="$cache" "$suite" "$root.download" "$mirror"
  rm -rf "$root.download"
fi
debootstrap --variant=minbase --unpack-tarball="$cache" "$suite" "$root" "$mirror"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mkdir -p "$root/dev/pts" && mount -t devpts devpts "$root/dev/pts"
trap 'umount "$root/dev/pts" "$root/proc" 2>/dev/null || true' EXIT
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

cp "$deb" "$root/tmp/"
echo "== apt-get install ./$(basename "$deb")"
in_root apt-get update -q
in_root sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ./$(basename "$deb")"

echo "== as an ordinary user"
in_root useradd --create-home reader
printf 'The zorblax is ready. Hello world.\r\n' > "$root/home/reader/sample.txt"
in_root chown reader:reader /home/reader/sample.txt
as_reader() { in_root runuser -u reader -- env HOME=/home/reader "$@"; }
# A user word the engine only knows from the user's own folder.
mkdir -p "$root/home/reader/.local/share/Velmoran/Engines/EnToHans/User"
printf 'zorblax\t\t\xe6\xb5\x8b\xe8\xaf\x95\xe8\xaf\x8d\n' \
  > "$root/home/reader/.local/share/Velmoran/Engines/EnToHans/User/UserWords.tsv"
in_root chown -R reader:reader /home/reader/.local
as_reader parlex --batch -o /home/reader/out /home/reader/sample.txt
echo "translation: $(iconv -f GBK -t UTF-8 "$root/home/reader/out/sample.txt")"
set +e
as_reader env QT_QPA_PLATFORM=offscreen timeout 5 parlex
status=$?
set -e
[ "$status" -eq 124 ] && echo "window: started and kept running until stopped" \
  || { echo "window: ended with status $status" >&2; exit 1; }
xcb=$(in_root sh -c 'ls /usr/lib/*/qt6/plugins/platforms/libqxcb.so')
echo "window system plug-in for desktops: $xcb"
echo "user data: $(cd "$root/home/reader" && find .local -type f | sort | tr '\n' ' ')"
as_reader sh -c 'touch /usr/lib/parlex/x 2>/dev/null' && { echo "program folder writable by the user" >&2; exit 1; }
echo "program folder: owned by $(stat -c %U "$root/usr/lib/parlex"), read-only for the user"

echo "== apt-get remove parlex"
in_root apt-get remove -y -q parlex
[ ! -e "$root/usr/lib/parlex" ] && [ ! -e "$root/usr/bin/parlex" ] && echo "program removed"
[ -d "$root/home/reader/.local/share/Velmoran" ] && echo "user data kept in ~/.local/share/Velmoran"
echo "== package check passed"
