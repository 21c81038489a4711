#!/bin/sh
# Builds the Debian package into a scratch folder and checks it the way lintian would: hardened programs, no maintainer scripts.
# Usage: check_package.sh BUILD_DIR SCRATCH
set -eu
build=$1 scratch=$2

fail() {
    echo "FAIL: $*" >&2
    status=1
}
status=0

command -v dpkg-deb >/dev/null && command -v readelf >/dev/null || exit 77
rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    exit 1
}
deb=$(ls "$scratch"/tallymere_*.deb)
dpkg-deb -e "$deb" "$scratch/control"
dpkg-deb -x "$deb" "$scratch/root"

# Nothing in the package is a public library: no ldconfig calls, no scripts at all.
for script in preinst postinst prerm postrm triggers; do
    [ ! -e "$scratch/control/$script" ] || fail "the package has a $script: $(cat "$scratch/control/$script")"
done
depends=$(sed -n 's/^Depends: //p' "$scratch/control/control")
for needed in libqt6core6 libqt6widgets6 libc6 fonts-liberation fonts-dejavu-core; do
    case ", $depends," in
    *", $needed "* | *", $needed,"*) ;;
    *) fail "Depends lacks $needed: $depends" ;;
    esac
done

# Hardened as dpkg-buildflags would: full RELRO (bind now) and fortified functions.
for program in tallymere tallymere-cli tallymere-explore.so; do
    file="$scratch/root/usr/lib/tallymere/$program"
    [ -f "$file" ] || { fail "$program is not in the package"; continue; }
    readelf -lW "$file" | grep -q GNU_RELRO || fail "$program has no RELRO segment"
    readelf -dW "$file" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || fail "$program is not linked with -z now"
    readelf --dyn-syms -W "$file" | grep -q '__[a-z_]*_chk' || fail "$program calls no fortified function"
done

exit $status
