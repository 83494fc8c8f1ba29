#!/usr/bin/env bash
# Installs the Debian packages Vardel needs to build, test and run; does nothing when
# they are all present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config     # build
  ccache                               # rebuilds and CI runs on the same machine reuse objects
  qt6-base-dev libgl-dev               # Qt Widgets (Qt Gui's CMake package needs the GL headers)
  libqt6svg6                           # draws the bundled SVG icons
  qt6-multimedia-dev                   # preview player and sound-device check
  gstreamer1.0-plugins-good gstreamer1.0-pulseaudio  # Qt Multimedia's decoder and output
  libtag1-dev                          # ID3 tags
  zlib1g-dev                           # compressed ID3v2 frames (pictures)
  libglib2.0-dev                       # GIO: the desktop's trash
  libbenchmark-dev                     # bench/
  pulseaudio pulseaudio-utils          # null sound device for headless runs (pactl)
  qt6-qpa-plugins                      # offscreen platform plugin for headless runs
  qt6-translations-l10n                # Qt's own texts (buttons, pickers) in Italian
  desktop-file-utils appstream         # the install test validates the desktop entry and metadata
  bindfs                               # tests: a FUSE volume, whose renames know no "no replace"
  strace                               # the writer's fault tests kill or delay it at a chosen call
  python3-mutagen                      # bench/write_speed_bench times a mutagen loop beside vardel-cli
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
