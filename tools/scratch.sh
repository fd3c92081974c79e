# Sourced by the tool scripts: a scratch directory ($work) and the background processes
# started for it ($pids), both cleaned up on exit; KEEP_WORK=1 keeps the directory.
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
