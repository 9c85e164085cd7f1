#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (as root).
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-multimedia-dev qt6-positioning-dev libqt6positioning6-plugins
  qt6-qpa-plugins libqt6multimedia6
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-tools
  # Voice notes reach the desktop's sound server over the PulseAudio protocol
  # (libpulse0); the tests start a private PulseAudio of their own (pactl
  # reads its state).
  libpulse0 pulseaudio pulseaudio-utils
  libsqlite3-dev libopencore-amrnb-dev libzbar-dev libqrencode-dev libcpp-httplib-dev libssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  stress-ng
  fonts-noto-cjk
  # Emoji beyond the basic set (chat texts, server names) in colour, not as boxes.
  fonts-noto-color-emoji
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
