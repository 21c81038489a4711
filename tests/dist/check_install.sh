#!/bin/sh
# Installs the build into a scratch prefix and checks what a shell and a desktop find there.
# Usage: check_install.sh CMAKE BUILD_DIR STAGE PROGRAM_DIR VERSION DATA_FILE...
# PROGRAM_DIR is where the programs and their data are installed, relative to the prefix.
set -eu
cmake=$1 build=$2 stage=$3 program_dir=$4 version=$5
shift 5

fail() {
    echo "FAIL: $*" >&2
    status=1
}
status=0

rm -rf "$stage"
"$cmake" --install "$build" --prefix "$stage" >/dev/null

# The launchers reach the programs from any working directory, also through a
# link such as one in ~/.local/bin.
cd /
out=$("$stage/bin/tallymere-cli" --version) || fail "the tallymere-cli launcher fails"
[ "$out" = "tallymere-cli $version" ] || fail "tallymere-cli --version printed '$out'"
usage=$("$stage/bin/tallymere-cli" --help | head -n 1)
[ "$usage" = "Usage: tallymere-cli [options]" ] || fail "tallymere-cli --help begins '$usage'"
ln -s "$stage/bin/tallymere-cli" "$stage/linked-cli"
out=$("$stage/linked-cli" --analysis single-proportion) || fail "a link to the launcher fails"
case $out in
'' | *[!0-9]*) fail "tallymere-cli printed '$out', not a sample size" ;;
esac
for program in tallymere tallymere-cli; do
    [ -x "$stage/$program_dir/$program" ] || fail "$program is not in $program_dir"
done

# The Explore window's library, which the calculator loads from its own directory.
[ -f "$stage/$program_dir/tallymere-explore.so" ] || fail "tallymere-explore.so is not in $program_dir"

# The program reads its data files from its own directory.
for file in "$@"; do
    [ -f "$stage/$program_dir/$file" ] || fail "$file is not installed beside the programs"
done

# The menu entry starts the installed program and names an icon that exists
# both as a picture and scalable.
desktop="$stage/share/applications/org.example.Tallymere.desktop"
if [ -f "$desktop" ]; then
    try_exec=$(sed -n 's/^TryExec=//p' "$desktop")
    [ "$try_exec" = "$stage/$program_dir/tallymere" ] || fail "TryExec is '$try_exec'"
    exec_line=$(sed -n 's/^Exec=//p' "$desktop")
    [ "$exec_line" = "\"$try_exec\"" ] || fail "Exec is '$exec_line'"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$stage/share/icons/hicolor/128x128/apps/$icon.png" ] || fail "no PNG icon '$icon'"
    [ -f "$stage/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no SVG icon '$icon'"
else
    fail "no desktop entry"
fi
[ -f "$stage/share/metainfo/org.example.Tallymere.metainfo.xml" ] || fail "no metainfo"

# Manual pages as Debian keeps them: compressed, in section 1.
for page in tallymere tallymere-cli; do
    gzip -t "$stage/share/man/man1/$page.1.gz" 2>/dev/null || fail "no manual page for $page"
done

exit $status
