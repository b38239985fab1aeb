#!/bin/sh
# Installs with apt-get, without recommended extras, the Debian packages that
# the machine lacks for one purpose:
#   game   building the terminal game: a C++ compiler, CMake and Ninja;
#   window building the whole game and playing it in a window: the above, the
#          engine layer's libraries (OpenSSL, libpng and zlib, libxml2, ICU,
#          libcurl, FreeType and a font), OpenGL (libopengl-dev) and EGL
#          through Mesa, and
#          SDL2 for the window (with ALSA's headers for its messages);
#   tests  building everything and running every test: the above, GoogleTest
#          and GoogleMock, Google Benchmark, Python with aiosmtpd and the
#          openssl tool (the mail and web-request tests run local servers with
#          their own certificates), and Xvfb, xdotool and libX11 (the window
#          test runs the game on a display of its own);
#   fuzz   clang's run-time for the fuzz targets (clang itself is optional).
# Runs apt-get through sudo only when not run as root.
set -eu

game="g++ cmake ninja-build"
window="$game libssl-dev libpng-dev zlib1g-dev libxml2-dev libicu-dev libcurl4-openssl-dev libfreetype-dev fonts-dejavu-core libopengl-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libsdl2-dev libasound2-dev"
tests="$window libgtest-dev libgmock-dev libbenchmark-dev python3 python3-aiosmtpd openssl xvfb xdotool libx11-dev"
# The fuzz targets need clang's run-time (libFuzzer and the sanitizers).
fuzz="libclang-rt-dev"
case "${1:-}" in
  game) packages=$game ;;
  window) packages=$window ;;
  tests) packages=$tests ;;
  fuzz) packages=$fuzz ;;
  *) echo "usage: $0 game|window|tests|fuzz" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "These Debian packages are missing:$missing. This machine has no apt-get: install them by other means." >&2
  exit 1
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "These Debian packages are missing:$missing. Installing them needs root, and sudo is not installed: run this as root." >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "installing:$missing"
$sudo apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
