# Starting the built app against the sample service, for the scripts that
# measure or trace it (bench-startup.sh, start-order.sh): sourced, not run.

# start_sample_service <build folder> <script name>: the sample service on
# the app's built-in API port, and a scratch folder in $scratch; both go when
# the script exits.
start_sample_service() {
  local build=$1 who=$2 api_host port
  # The app talks to the host built into it, so the sample service listens there.
  api_host=$(grep -E '^QUORVEL_API_HOST:' "$build/CMakeCache.txt" | cut -d= -f2)
  port=${api_host##*:}
  port=${port%%/*}
  case $api_host in
    http://127.0.0.1:*|http://localhost:*) ;;
    *) echo "$who: the built-in API host ($api_host) is not the sample service on 127.0.0.1" >&2; exit 2 ;;
  esac
  scratch=$(mktemp -d)
  service=
  trap 'if [ -n "$service" ]; then kill "$service" 2>/dev/null || true; fi; rm -rf "$scratch"' EXIT
  "$build/tools/quorvel-sample-service" --port "$port" >"$scratch/service.log" 2>&1 &
  service=$!
  for _ in $(seq 50); do
    grep -q listening "$scratch/service.log" && return 0
    kill -0 "$service" 2>/dev/null || {
      cat "$scratch/service.log" >&2
      echo "$who: port $port busy? configure with -DQUORVEL_SAMPLE_PORT=N" >&2
      exit 2
    }
    sleep 0.1
  done
}

# app_start_env [settings folder to start from]: folders of its own for one
# start, under $scratch, and in $app_env the environment that points the app
# there, its push socket included: an app already listening on a socket
# makes a new start hand over to it and end at once. $app_home names the
# folders (rm -rf it after the start).
app_start_env() {
  app_home=$(mktemp -d "$scratch/run.XXXXXX")
  mkdir -p "$app_home/config" "$app_home/data" "$app_home/cache" "$app_home/runtime"
  chmod 700 "$app_home/runtime"
  [ -n "${1:-}" ] && cp -r "$1/." "$app_home/config/"
  app_env=(-u QUORVEL_SAMPLE -u QUORVEL_NMEA_FILE QT_QPA_PLATFORM=offscreen
    XDG_CONFIG_HOME="$app_home/config" XDG_DATA_HOME="$app_home/data" XDG_CACHE_HOME="$app_home/cache"
    XDG_RUNTIME_DIR="$app_home/runtime" QUORVEL_PUSH_SOCKET="$app_home/runtime/push")
}
