#!/usr/bin/env bash
# make-initramfs.sh KVER OUTPUT: the virtual machine's initramfs for Debian's
# kernel KVER (scripts/vm32.sh): busybox, the kernel's modules for 9p over
# virtio, overlays and the virtio ports, and ./init.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kver=$1 output=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{bin,proc,sys,dev,ctl,lib/modules,mnt/host,mnt/rw,mnt/root}
cp /bin/busybox "$tree/bin/"
for applet in sh mount umount mkdir insmod poweroff sleep cat cut echo ln chroot hostname kill sync basename dirname; do
    ln -s busybox "$tree/bin/$applet"
done
# Dependencies first, as modprobe would load them.
modprobe -S "$kver" --show-depends -a virtio_pci 9pnet_virtio 9p overlay virtio_console virtio_rng |
    awk '$1 == "insmod" && !seen[$2]++ { print $2 }' |
    while read -r file; do
        name=$(basename "$file")
        name=${name%%.ko*}
        case $file in
            *.ko) cp "$file" "$tree/lib/modules/$name.ko" ;;
            *.ko.xz) xz -dc "$file" >"$tree/lib/modules/$name.ko" ;;
            *.ko.zst) zstd -dcq "$file" >"$tree/lib/modules/$name.ko" ;;
            *) echo "make-initramfs.sh: cannot load $file" >&2; exit 1 ;;
        esac
        echo "$name" >>"$tree/modules.order"
    done
[ -s "$tree/modules.order" ] || { echo "make-initramfs.sh: no modules of $kver" >&2; exit 1; }
install -m 0755 "$here/init" "$tree/init"
(cd "$tree" && find . | LC_ALL=C sort | cpio -o -H newc --quiet -R 0:0) | gzip -1 >"$output.tmp"
mv "$output.tmp" "$output"
