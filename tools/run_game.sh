#!/usr/bin/env bash
# make run: the game, with the local content server beside it so downloads work out of
# the box. The server never blocks or fails the game: a taken port is a log line. A data
# folder without server_config.json gets one pointing at the server; a set one is kept.
# Usage: tools/run_game.sh BUILD_DIR [game arguments...]
set -u
build=$1
shift
port=8788

data_dir=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    --data-dir) data_dir="${args[$((i + 1))]:-}" ;;
    --data-dir=*) data_dir="${args[$i]#--data-dir=}" ;;
  esac
done
[ -n "$data_dir" ] || data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/marivex"

server_pid=""
if [ -x "$build/tools/content_server/content_server" ] && [ -d "$build/content" ]; then
  "$build/tools/content_server/content_server" --folder "$build/content" --port "$port" \
    >"$build/content_server.log" 2>&1 </dev/null &
  server_pid=$!
  echo "run: content server (pid $server_pid) on 127.0.0.1:$port; its log is $build/content_server.log"
fi

mkdir -p "$data_dir" 2>/dev/null || true
if [ -d "$data_dir" ] && [ ! -e "$data_dir/server_config.json" ]; then
  printf '{"DownloadServerPath": "http://127.0.0.1:%s/cdn"}\n' "$port" >"$data_dir/server_config.json" &&
    echo "run: wrote $data_dir/server_config.json for the local content server"
fi

"$build/marivex" "$@"
status=$?

if [ -n "$server_pid" ]; then
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null
  if grep -q "taken" "$build/content_server.log" 2>/dev/null; then
    echo "run: $(cat "$build/content_server.log")"
  fi
fi
exit $status
