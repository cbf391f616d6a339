# The harness of the shell tests, sourced first by each of them:
#   WORK            a private scratch folder, removed when the test ends
#   at_exit CMD...  runs CMD when the test ends, before WORK goes, the latest
#                   first
#   fail MESSAGE    prints "FAIL: MESSAGE" on standard error, then whatever
#                   the test's own fail_context function prints (when it has
#                   one: the program's output, the status), and exits 1
#   check NAME CONDITION
#                   evaluates CONDITION; when it is false reports NAME as fail
#                   does, and goes on (its own status is 0 either way, for
#                   set -e); finish then exits 1
#   need TOOL...    fails naming the first tool that is not installed
#   finish          prints PASS and exits 0, or exits 1 after a failed check
set -euo pipefail

WORK=$(mktemp -d)
harness_exit_actions=()
harness_failed_checks=0

at_exit() { harness_exit_actions=("$*" "${harness_exit_actions[@]}"); }

harness_end() {
  local action
  for action in "${harness_exit_actions[@]}"; do eval "$action" || true; done
  rm -rf "$WORK"
}
trap harness_end EXIT

harness_report() {
  echo "FAIL: $*" >&2
  if declare -F fail_context >/dev/null; then fail_context >&2 || true; fi
}

fail() {
  harness_report "$@"
  exit 1
}

check() {
  if ! eval "$2"; then
    harness_report "$1"
    harness_failed_checks=$((harness_failed_checks + 1))
  fi
}

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "missing tool: $tool (scripts/setup installs it)"
  done
}

finish() {
  [ "$harness_failed_checks" = 0 ] || exit 1
  echo PASS
  exit 0
}
