# Sourced by the tool scripts: the port a pomtaro-server names in its "listening SERVICE PORT"
# line, waited for.
#   listening_port FILE SERVICE [TENTHS]   waits up to TENTHS tenths of a second (default 100)
#                                          for the line in FILE and prints its port, or nothing
listening_port() {
  local file="$1" service="$2" tenths="${3:-100}"
  for _ in $(seq "$tenths"); do grep -q "^listening $service " "$file" 2>/dev/null && break; sleep 0.1; done
  awk -v s="$service" '$1 == "listening" && $2 == s { print $3; exit }' "$file" 2>/dev/null
}
