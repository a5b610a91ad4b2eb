#!/usr/bin/env bash
# Every generator prints its usage for --help (exit 0) and refuses an option it does not know or a missing
# operand (exit 2, the usage on standard error), and in none of these cases writes anything.
# Usage: usage.sh GENERATOR...
set -uo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
for gen in "$@"; do
  name=$(basename "$gen")
  # arguments | exit code | stream with the usage | text it must hold
  cases=(
    "--help|0|out|usage: "
    "-h|0|out|usage: "
    "--bogus|2|err|unknown option --bogus"
    "--output=x|2|err|unknown option --output=x"
    "|2|err|too few arguments"
  )
  for c in "${cases[@]}"; do
    IFS='|' read -r arg want stream text <<<"$c"
    if [[ -n $arg ]]; then
      "$gen" "$arg" >out.txt 2>err.txt
    else
      "$gen" >out.txt 2>err.txt
    fi
    code=$?
    [[ $code == "$want" ]] || fail "$name '$arg': exit $code, wanted $want"
    grep -qF -- "$text" "$stream.txt" || fail "$name '$arg': '$text' not on std$stream: $(cat "$stream.txt")"
    grep -qF "usage: " "$stream.txt" || fail "$name '$arg': no usage line on std$stream"
    left=$(ls -A | grep -v -x -e out.txt -e err.txt)
    [[ -z $left ]] && continue
    fail "$name '$arg' wrote $left"
    rm -rf -- ./* ./-* 2>/dev/null
  done
  echo "$name: --help, -h, --bogus, --output=x and no operand answered as they should"
done
exit $failed
