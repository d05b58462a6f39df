#!/bin/bash
# Installs the Debian 12 packages TarvoTV needs to build, run and test.
# Checks what is present first, so a second run costs seconds.
set -euo pipefail

PACKAGES=(
  qt6-base-dev qt6-declarative-dev qt6-websockets-dev qt6-svg-dev qt6-pdf-dev qt6-tools-dev qt6-l10n-tools
  qt6-shadertools-dev qt6-5compat-dev qt6-httpserver-dev libqt6opengl6-dev libqt6sql6-sqlite
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtqml-workerscript qml6-module-qtquick-templates qml6-module-qttest
  qml6-module-qt5compat-graphicaleffects qml6-module-qtquick-shapes qml6-module-qtwebsockets
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick-dialogs qml6-module-qtquick-pdf
  qml6-module-qtcore qml6-module-qt-labs-settings qml6-module-qt-labs-platform
  # The file dialogs without a platform dialog (a chat photo, artwork) list folders with it.
  qml6-module-qt-labs-folderlistmodel
  qcoro-qt6-dev nlohmann-json3-dev libmpv-dev libsqlite3-dev qtkeychain-qt6-dev libarchive-dev zlib1g-dev libsdl2-dev
  libicu-dev ffmpeg xvfb xauth libgl1-mesa-dri fonts-dejavu-core fonts-noto-core cmake ninja-build g++
  dbus gnome-keyring libsecret-1-0 ccache imagemagick libbenchmark-dev libqrencode-dev pkg-config libmimalloc-dev
  libsimdjson-dev fonts-material-design-icons-iconfont mold
  # Display fonts of the built-in themes (open-licence).
  fonts-ferrite-core fonts-dotgothic16 fonts-quicksand
  # Chinese, Japanese, Korean and Cantonese glyphs of the translations.
  fonts-noto-cjk
  # The embedded web view of video-site trailers.
  qt6-webengine-dev qml6-module-qtwebengine qt6-webchannel-dev qml6-module-qtwebchannel
  # WebP and other artwork formats of the image decoder.
  qt6-image-formats-plugins
  # The reference of the first-frame benchmark.
  mpv
  # The reference of the download benchmarks.
  curl
  # Emoji of chat text (the picker's list and the colour glyphs) and the achievements' crown icon.
  unicode-data fonts-noto-color-emoji fonts-materialdesignicons-webfont
  # The native game host: libretro.h; the tests' real core and their NES program's assembler.
  retroarch-dev libretro-nestopia cc65
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg -s "$pkg" >/dev/null 2>&1; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All build dependencies are installed."
  exit 0
fi

echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
