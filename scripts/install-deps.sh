#!/usr/bin/env bash
# Installs the Debian packages the build (and, with "test", the tests) need; only what is missing.
set -euo pipefail

build_pkgs=(
    cmake make g++ pkg-config
    qtbase5-dev libqt5sql5-sqlite libqt5serialport5-dev
    qtmultimedia5-dev libqt5multimedia5-plugins gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gstreamer1.0-pulseaudio gstreamer1.0-alsa
    qttools5-dev qttools5-dev-tools
    libpcap-dev libsnmp-dev libxlsxwriter-dev libminizip-dev libcurl4-openssl-dev libssl-dev libsqlite3-dev
    fonts-liberation2 qttranslations5-l10n
    # Chinese texts (zh_CN and zh_TW): WenQuanYi Micro Hei covers the simplified and the traditional
    # characters (GB2312, GBK and Big5 whole) in about 5 MB, where fonts-noto-cjk takes about 90 MB; Qt
    # falls back to it for Chinese while the interface font, DejaVu Sans, draws Latin text and signs
    # (its own "℃" is an empty glyph).
    fonts-wqy-microhei fonts-dejavu-core
)
test_pkgs=(
    socat python3 python3-aiosmtpd python3-openpyxl iproute2 curl snmpd snmp sqlite3 openssl
    xvfb xauth imagemagick xdotool clang libclang-rt-14-dev libbenchmark-dev poppler-utils
    pulseaudio pulseaudio-utils
    dbus python3-dbus python3-gi chrony
)

wanted=("${build_pkgs[@]}")
if [ "${1:-}" = "test" ]; then
    wanted+=("${test_pkgs[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

# chrony's package starts chronyd at once, and the tests run private ones: a chronyd installed here never
# runs machine-wide. Services are kept from starting during the installation, and one that started all
# the same is stopped.
installing_chrony=0
own_policy=0
policy=/usr/sbin/policy-rc.d
for p in "${missing[@]}"; do
    if [ "$p" = chrony ]; then
        installing_chrony=1
    fi
done
if [ "$installing_chrony" = 1 ] && [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
    "${sudo_cmd[@]}" chmod 755 "$policy"
    own_policy=1
fi

"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

if [ "$own_policy" = 1 ]; then
    "${sudo_cmd[@]}" rm -f "$policy"
fi
if [ "$installing_chrony" = 1 ]; then
    if command -v systemctl >/dev/null && [ -d /run/systemd/system ]; then
        "${sudo_cmd[@]}" systemctl disable --now chrony.service >/dev/null 2>&1 || true
    elif [ -s /run/chrony/chronyd.pid ]; then
        "${sudo_cmd[@]}" kill "$(cat /run/chrony/chronyd.pid)" 2>/dev/null || true
    fi
fi
