#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need; only what is missing.
set -euo pipefail
packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools libgl-dev
    # lupdate and lrelease for the translation files, and their CMake functions
    qt6-l10n-tools qt6-tools-dev
    libsqlite3-dev sqlite3 libcurl4-openssl-dev libpugixml-dev
    # libcrypto checks the Authenticode signatures of downloaded setups; osslsigncode signs the
    # tests' and the demo's own setups (never run on a downloaded file)
    libssl-dev osslsigncode
    libgtest-dev libgmock-dev
    fonts-crosextra-carlito fonts-liberation fonts-dejavu-core
    xvfb xauth x11-apps x11-utils imagemagick python3
    # the tests' own certificate authority for the https download server
    openssl
    mingw-w64 strace
    at-spi2-core dbus python3-pyatspi gir1.2-atspi-2.0
    # The native window on Wayland, and the tests and the demo under headless compositors: sway
    # (with swaymsg and grim for the screenshots) and mutter; the launcher's stand-in that asks
    # for activation tokens is built against the Wayland client library. libxcb1-dev: the X11
    # startup notification.
    qt6-wayland sway grim mutter libwayland-dev wayland-protocols libxcb1-dev
    # The Windows programs run through Wine: 64-bit only. wine32:i386 is left out on purpose:
    # with it, /usr/bin/wine takes the 32-bit loader, which kernels without 32-bit support
    # cannot run (docs/windows-programs.md).
    wine wine64
)
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages: ${missing[*]} (run as root to install them)" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
