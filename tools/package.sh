#!/usr/bin/env bash
# make package: the built game and its data folder, stripped, as <build>/<name>.tar.gz.
# Usage: tools/package.sh BUILD_DIR NAME
set -euo pipefail
build=$1
name=$2
stage="$build/stage/$name"
rm -rf "$build/stage"
mkdir -p "$stage"
cp "$build/marivex" "$stage/marivex"
strip --strip-all "$stage/marivex"
cp -r "$build/data" "$stage/data"
tar -C "$build/stage" -czf "$build/$name.tar.gz" "$name"
rm -rf "$build/stage"
echo "package: $build/$name.tar.gz"
