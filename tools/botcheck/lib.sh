# Shared by the scripts that run many bots from one address against servers of their own.
#   botcheck_open_caps COUNT     the servers' settings for COUNT bots from one address
#   botcheck_compare SUMMARY EVENTS ADMIN_COMMAND...
#                                what the bots said against what the web API stored
# ADMIN_COMMAND is pomtaro-admin with its store arguments (`player ID` is added). Every bot's
# kills, deaths, rate and points must equal the store's, and the kills must add up to the
# deaths with a killer in EVENTS. Prints a MISMATCH line for each difference; sets
# botcheck_kills, botcheck_deaths, botcheck_by_killer and botcheck_failures.
# The servers take no per-address caps (logins, new accounts, connections): every bot comes
# from one address.
botcheck_open_caps() {
  local count="$1" threads
  export POMTARO_WEBAPI_LOGINS_PER_MINUTE=0 POMTARO_WEBAPI_ACCOUNTS_PER_HOUR=0 POMTARO_WEBAPI_CONNECTIONS_PER_ADDRESS=0 \
    POMTARO_MAX_PEERS_PER_ADDRESS=0
  # Every bot logs in at the start: the web API's queue of password checks (16 per login
  # thread) must hold them all, or it answers the surplus "error" as it would a login flood.
  threads=$(( (count + 15) / 16 ))
  export POMTARO_WEBAPI_LOGIN_THREADS=$(( threads < 2 ? 2 : threads > 64 ? 64 : threads ))
}

botcheck_compare() {
  local summary="$1" events="$2" id kills deaths rate points errors stored got
  shift 2
  botcheck_failures=0
  while read -r id kills deaths rate points errors; do
    stored="$("$@" player "$id" 2>&1)" ||
      { echo "MISMATCH $id: pomtaro-admin player failed: $stored"; botcheck_failures=$((botcheck_failures + 1)); continue; }
    got="$(jq -r '"\(.kills) \(.deaths) \(.rate) \(.points)"' <<<"$stored")"
    if [ "$got" != "$kills $deaths $rate $points" ]; then
      echo "MISMATCH $id: the bot says kills deaths rate points $kills $deaths $rate $points, the store $got"
      botcheck_failures=$((botcheck_failures + 1))
    fi
    [ "$errors" = 0 ] || echo "bot $id saw errors: $(jq -c --arg id "$id" '.bots[] | select(.id == $id) | .errors' "$summary")"
  done < <(jq -r '.bots[] | "\(.id) \(.kills) \(.deaths) \(.rate) \(.points) \(.errors | length)"' "$summary")

  botcheck_kills="$(jq '[.bots[].kills] | add' "$summary")"
  botcheck_deaths="$(jq -s 'length' "$events")"
  botcheck_by_killer="$(jq -s '[.[] | select(.killer != null)] | length' "$events")"
  if [ "$botcheck_kills" != "$botcheck_by_killer" ]; then
    echo "MISMATCH: the bots' kills add up to $botcheck_kills, the events hold $botcheck_by_killer deaths with a killer"
    botcheck_failures=$((botcheck_failures + 1))
  fi
}
