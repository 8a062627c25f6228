#!/usr/bin/env bash
# make package-check: the package carries none of the developer panel. Fails naming what
# it found. Usage: tools/package_check.sh BUILD_DIR PACKAGE.tar.gz
set -euo pipefail
build=$1
package=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tar -C "$work" -xzf "$package"
root=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
game="$root/marivex"
failed=0
fail() {
  echo "package-check: $*" >&2
  failed=1
}

# Symbols of the unstripped build, and the packaged binary's dynamic ones.
if nm -C "$build/marivex" | grep -E 'DebugHelper|DebugUnlockHelper|DebugLogBook|ScriptRunner' >"$work/symbols"; then
  fail "debug symbols in the game: $(head -n 3 "$work/symbols" | tr '\n' ' ')"
fi
if nm -C -D "$game" 2>/dev/null | grep -E 'DebugHelper|DebugUnlockHelper' >/dev/null; then
  fail "debug symbols in the packaged game's dynamic table"
fi
# Texts: the panel's template, its steps, its controls.
for text in debug_helper.prefab debug.assetbundle start_play_sound start_right_hand start_languages \
  DebugHelper "[Debug]" UpdateGameData; do
  if strings "$game" | grep -F -- "$text" >/dev/null; then fail "the text \"$text\" is in the game"; fi
done
# Content: no panel bundle, nor a list naming it.
if find "$root/data" -iname 'debug*' | grep . >/dev/null; then fail "debug content in data/"; fi
if grep -rIl -F debug.assetbundle "$root/data/resources" >/dev/null 2>&1; then
  fail "a shipped list names debug.assetbundle"
fi
# No script runner on the command line.
help=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --help 2>&1 || true)
if grep -F -- '--script' <<<"$help" >/dev/null; then fail "--help offers --script"; fi
# It starts and runs headless, and nothing of the panel is written to its log.
if ! SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" --headless --seconds 5 --data-dir "$work/data_dir" \
  >"$work/run.log" 2>&1; then
  fail "the packaged game did not run: $(tail -n 5 "$work/run.log")"
fi
if grep -F '[Debug]' "$work/run.log" >/dev/null; then fail "the packaged game logged [Debug] lines"; fi

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "package-check: $package holds no developer panel, bundle, script runner or their texts"
