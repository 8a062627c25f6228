#!/usr/bin/env bash
# Installs the Debian packages the whole project builds with. When every package
# is already there it does nothing and touches no network, so `make test` stays
# quick and offline on a machine that has been set up once.
set -euo pipefail

packages=(
  g++ make cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev libzip-dev libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libprotobuf-dev protobuf-compiler nlohmann-json3-dev libspdlog-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  librsvg2-bin fonts-dejavu-core fonts-wqy-microhei
  libcpp-httplib-dev xdg-utils
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q </dev/null
if ! "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null; then
  # Name the package that failed, not just apt's wall of text.
  for p in "${missing[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      "${sudo[@]}" apt-get install -y -q --no-install-recommends "$p" </dev/null >/dev/null 2>&1 ||
        { echo "deps: cannot install package '$p'" >&2; exit 1; }
    fi
  done
fi
