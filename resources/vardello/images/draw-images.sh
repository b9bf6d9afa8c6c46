#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick. The PNGs are committed; run this again only to change
# them (from this folder: ./draw-images.sh). Every picture is our own simple drawing.
set -euo pipefail
cd "$(dirname "$0")"

font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
# Keep the files reproducible: no time stamps or other chunks that change from run to run.
png_opts=(-strip -define png:exclude-chunks=date,time)

# icon NAME COLOUR GLYPH [POINTSIZE]: a 48 x 48 rounded tile with a white glyph.
icon() {
    local name=$1 colour=$2 glyph=$3 size=${4:-22}
    convert -size 48x48 xc:none -fill "$colour" -draw "roundrectangle 2,2 45,45 9,9" \
        -font "$font" -pointsize "$size" -fill white -gravity center -annotate +0+1 "$glyph" \
        "${png_opts[@]}" "$name.png"
}

# The program's logo: a blue disc with a white "V" over a small battery bar.
convert -size 128x128 xc:none \
    -fill '#1F5F99' -draw "circle 64,64 64,4" \
    -fill '#397CBF' -draw "circle 64,64 64,12" \
    -font "$font" -pointsize 64 -fill white -gravity center -annotate +0-8 "V" \
    -fill white -draw "roundrectangle 38,90 86,104 3,3" -draw "rectangle 87,94 91,100" \
    -fill '#3CB371' -draw "rectangle 41,93 72,101" \
    "${png_opts[@]}" program_logo.png

# Tool-bar logos, on the tool bar's own blue.
for variant in en cn; do
    sub="UPS Monitor"
    [ "$variant" = cn ] && sub="UPS  Monitor  CN"
    convert -size 128x50 xc:'#397CBF' \
        -font "$font" -pointsize 19 -fill white -gravity north -annotate +0+4 "Brenmoor" \
        -pointsize 10 -fill '#DDEEFF' -gravity south -annotate +0+5 "$sub" \
        "${png_opts[@]}" "brenmoor_$variant.png"
done

# Menu and tool-bar icons.
icon sys_setting '#4A6FA5' 'S'
icon email_setting '#2E8B57' '@'
icon sms_setting '#2E8B57' 'SMS' 13
icon sys_export '#6A5ACD' '↑'
icon sys_import '#6A5ACD' '↓'
icon exit '#B22222' '×' 30
icon dev_lauch '#1E90FF' 'www' 13
icon dev_search '#1E90FF' '?'
icon dev_add '#228B22' '+' 30
icon dev_update '#DAA520' '✎'
icon dev_del '#B22222' '−' 30
icon dev_export '#8A2BE2' '⇧'
icon dev_import '#8A2BE2' '⇩'
icon voice '#FF8C00' '♪'
icon close_voice '#808080' '♪'
icon event_confirm '#FF8C00' '✓'
icon user_chpsw '#4682B4' '*' 30
icon user_manager '#4682B4' 'U'
icon sms_log '#5F9EA0' 'SL' 16
icon data_log '#5F9EA0' 'DL' 16
icon event_log '#5F9EA0' 'EL' 16
icon show_icon '#708090' '▦'
icon show_detail '#708090' '≡' 26
icon show_map '#708090' 'M'
icon go_parent '#708090' '⇑'
icon about '#4A6FA5' 'i' 26
icon sideCtrl '#397CBF' '«' 26
icon sideCtrl2 '#397CBF' '»' 26

# Area and device state pictures of the area views.
mkdir -p area
icon area/area '#397CBF' 'A'
icon area/areaError '#D71707' 'A'
icon area/ok '#2E8B57' '✓'
icon area/alarm '#D71707' '!'
icon area/error '#808080' '?'
convert -size 640x400 xc:'#F4F7FA' -stroke '#C8D3DE' -fill none \
    -draw "path 'M 0,100 L 640,100 M 0,200 L 640,200 M 0,300 L 640,300'" \
    -draw "path 'M 160,0 L 160,400 M 320,0 L 320,400 M 480,0 L 480,400'" \
    "${png_opts[@]}" area/default.png

# Series colours of the voltage trend, one 10 x 10 swatch each (the chart page's check boxes).
mkdir -p series
colours=('#99BB55' '#FF3300' '#33CCFF' '#3300CC' '#FFCC33' '#996633' '#00CCC3' '#FF80A0' '#000066')
for i in "${!colours[@]}"; do
    convert -size 10x10 xc:"${colours[$i]}" "${png_opts[@]}" "series/$i.png"
done
