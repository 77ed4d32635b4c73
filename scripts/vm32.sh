#!/usr/bin/env bash
# Runs one command in a virtual machine that executes 32-bit x86 programs,
# for a machine whose kernel does not (no IA-32 emulation) and that has no
# KVM (scripts/windows-deps.sh installs its packages there):
#
#   scripts/vm32.sh [--share DIR]... [--memory SIZE] [--timeout SECONDS] [--] COMMAND [ARGS...]
#   scripts/vm32.sh --check     true when this machine can start it
#
# qemu-system-x86_64 emulates a PC of two processors that boots Debian's own
# kernel, which executes 32-bit code, with this machine's root filesystem as
# its root: read-only, under a layer in the guest's memory that takes its
# writes and forgets them at the end. /tmp is the guest's own memory too.
# Each DIR (default: the current folder) is shared writable at its own path.
# COMMAND runs as root in the current folder with the caller's environment,
# less the display, the session bus and TMPDIR; its output, standard output
# and error together, streams here. The machine then ends what is left
# running and powers off. Exits with COMMAND's status, 124 when it ran out
# of time (default 3600 s), 125 when the machine failed; interrupted, it
# stops the machine.
#
# MORVELANT_VM32_CPU, when set, is the emulated processor (qemu's -cpu), to
# try the processor features the default leaves out (below).
#
# The kernel, unpacked so that it does not unpack itself under emulation,
# and the initramfs (scripts/vm32/make-initramfs.sh) are made once into
# $MORVELANT_VM32_CACHE, by default ${XDG_CACHE_HOME:-~/.cache}/morvelant/vm32.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${MORVELANT_VM32_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvelant/vm32}

# The newest of Debian's kernels with its modules.
kernel_version() {
    local modules
    for modules in $(ls -d /lib/modules/*/ 2>/dev/null | sort -rV); do
        modules=$(basename "$modules")
        [ -f "/boot/vmlinuz-$modules" ] && { echo "$modules"; return 0; }
    done
    return 1
}

if [ "${1:-}" = --check ]; then
    command -v qemu-system-x86_64 >/dev/null && command -v busybox >/dev/null && kernel_version >/dev/null
    exit
fi

shares=() memory=4G limit=3600
while [ $# -gt 0 ]; do
    case $1 in
        --share) shares+=("$(cd "$2" && pwd -P)"); shift 2 ;;
        --memory) memory=$2; shift 2 ;;
        --timeout) limit=$2; shift 2 ;;
        --) shift; break ;;
        -*) echo "vm32.sh: unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || { sed -n '6,7p' "$0" >&2; exit 2; }
[ ${#shares[@]} -gt 0 ] || shares=("$(pwd -P)")

kver=$(kernel_version) || { echo "vm32.sh: no kernel in /boot (scripts/windows-deps.sh installs one)" >&2; exit 125; }
mkdir -p "$cache"

# The bzImage's payload is an ELF kernel with a PVH entry point, which qemu
# boots directly.
kernel=$cache/vmlinux-$kver
if [ ! -s "$kernel" ] || [ "/boot/vmlinuz-$kver" -nt "$kernel" ]; then
    offset=$(grep -abo -m1 $'\xfd7zXZ\x00' "/boot/vmlinuz-$kver" | cut -d: -f1)
    tail -c +$((offset + 1)) "/boot/vmlinuz-$kver" | xz -dcq >"$kernel.$$" 2>/dev/null || true
    if readelf -n "$kernel.$$" 2>/dev/null | grep -q 'Unknown note type: (0x00000012)\|PHYS32_ENTRY'; then
        mv "$kernel.$$" "$kernel"
    else
        echo "vm32.sh: cannot unpack /boot/vmlinuz-$kver" >&2
        rm -f "$kernel.$$"
        exit 125
    fi
fi
# One initramfs for each version of the init and its maker.
key=$(cat "$here/vm32/init" "$here/vm32/make-initramfs.sh" | sha256sum | cut -c1-12)
initramfs=$cache/initramfs-$kver-$key.cpio.gz
if [ ! -s "$initramfs" ]; then
    rm -f "$cache/initramfs-$kver-"*
    "$here/vm32/make-initramfs.sh" "$kver" "$initramfs" || exit 125
fi

run=$(mktemp -d)
control=$run/ctl
mkdir "$control"
printf '%s\n' "${shares[@]}" >"$control/shares"
{
    for name in $(compgen -e); do
        case $name in
            DISPLAY | WAYLAND_DISPLAY | XAUTHORITY | XDG_RUNTIME_DIR | DBUS_SESSION_BUS_ADDRESS | TMPDIR) ;;
            PWD | OLDPWD | SHLVL | _) ;;
            *) printf 'export %s=%q\n' "$name" "${!name}" ;;
        esac
    done
    printf 'cd %q || exit 125\n' "$PWD"
    printf 'exec'
    printf ' %q' "$@"
    printf '\n'
} >"$control/command.sh"
touch "$run/output"

qemu= tail=
cleanup() {
    [ -z "$qemu" ] || { kill "$qemu" 2>/dev/null; wait "$qemu" 2>/dev/null; }
    [ -z "$tail" ] || { kill "$tail" 2>/dev/null; wait "$tail" 2>/dev/null; }
    rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

sharing=()
for ((i = 0; i < ${#shares[@]}; i++)); do
    sharing+=(-virtfs "local,path=${shares[i]},mount_tag=share$i,security_model=none,multidevs=remap")
done
started=$(date +%s.%N)
# max less two features whose emulation fails the guest's programs (QEMU 7.2):
# with SMAP the guest kernel faults on the return from a 32-bit system call;
# with AVX2 a masked load (vpmaskmovd) faults on the masked-off part of its
# operand when that crosses into an unmapped page, which processors never do,
# and Qt's blending uses it.
timeout -k 10 "$limit" qemu-system-x86_64 \
    -machine q35 -accel tcg,thread=multi -cpu "${MORVELANT_VM32_CPU:-max,-smap,-avx,-avx2}" -smp 2 -m "$memory" \
    -nodefaults -no-user-config -display none -no-reboot \
    -kernel "$kernel" -initrd "$initramfs" \
    -append "console=ttyS0 quiet loglevel=4 panic=-1 rdinit=/init" \
    -serial "file:$run/console.log" \
    -virtfs "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap" \
    -virtfs "local,path=$control,mount_tag=ctl,security_model=none" \
    "${sharing[@]}" \
    -device virtio-serial-pci -chardev "file,id=out,path=$run/output,append=on" \
    -device virtserialport,chardev=out,name=out \
    -device virtio-rng-pci -nic none </dev/null >"$run/qemu.log" 2>&1 &
qemu=$!
tail -n +1 -s 0.2 -f --pid="$qemu" "$run/output" &
tail=$!
status=0
wait "$qemu" || status=$?
qemu=
wait "$tail" || true
tail=

if [ "$status" = 124 ]; then
    echo "vm32.sh: the command ran out of its $limit s" >&2
elif [ -s "$control/status" ]; then
    status=$(cat "$control/status")
else
    echo "vm32.sh: the machine failed (qemu's status $status):" >&2
    tail -n 20 "$run/console.log" "$run/qemu.log" >&2
    status=125
fi
if [ -s "$control/ended" ]; then
    awk -v started="$started" -v now="$(date +%s.%N)" -v up="$(cat "$control/started")" \
        -v ended="$(cat "$control/ended")" \
        'BEGIN { printf "vm32.sh: booted in %.1f s, the command took %.1f s, %.1f s in all\n", up, ended - up, now - started }' >&2
fi
exit "$status"
