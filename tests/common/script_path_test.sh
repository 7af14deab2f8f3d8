#!/bin/sh
# The runner refuses a script path that is not a readable file: a clear message, a non-zero exit,
# and nothing run (no trace). Usage: script_path_test.sh MISTLETOE
bin="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
status=0
expect_refused() {  # LABEL PATH MESSAGE
    out="$("$bin" --headless --script "$2" 2>"$dir/err")"
    code=$?
    if [ "$code" -eq 0 ] || [ -n "$out" ] || ! grep -qF "$3" "$dir/err"; then
        echo "$1: exit $code, stdout '$out', stderr '$(cat "$dir/err")'; wanted '$3'"
        status=1
    fi
}
mkdir "$dir/folder"
expect_refused directory "$dir/folder" "$dir/folder"
expect_refused missing "$dir/none.txt" "$dir/none.txt"
if [ "$(id -u)" -ne 0 ]; then  # root reads any file
    printf 'end\n' >"$dir/locked.txt"
    chmod 000 "$dir/locked.txt"
    expect_refused unreadable "$dir/locked.txt" "$dir/locked.txt"
fi
exit $status
