#!/usr/bin/env bash
# Draws the finder's pictures with ImageMagick. The files are committed; run this again only to change
# them (from this folder: ./draw-images.sh). Every picture is our own simple drawing.
set -euo pipefail
cd "$(dirname "$0")"

font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
plain=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
# Reproducible files: no time stamps or other chunks that change from run to run.
png_opts=(-strip -define png:exclude-chunks=date,time)
jpg_opts=(-strip -quality 90)

# The window backgrounds (640 x 480): a title band over a pale panel. The picture for the simplified
# Chinese interface differs only in its band colour and sub-title.
background() {
    local name=$1 band=$2 sub=$3
    convert -size 640x480 gradient:'#F7FAFC'-'#DCE6EF' \
        -fill "$band" -draw "rectangle 0,0 640,66" \
        -fill '#FFFFFF' -draw "circle 38,33 38,13" \
        -fill "$band" -draw "circle 38,33 38,19" \
        -stroke white -strokewidth 4 -draw "line 46,41 56,51" -stroke none \
        -font "$font" -pointsize 26 -fill white -annotate +70+38 "Quillby" \
        -font "$plain" -pointsize 12 -fill '#DDEEFF' -annotate +72+56 "$sub" \
        -fill '#C5D3E0' -draw "rectangle 0,66 640,68" \
        "${jpg_opts[@]}" "$name"
}
background bg_en.jpg '#2F6E9E' "Network card finder and configuration"
background bg.jpg '#3C7F6A' "Network card finder  ·  CN"

# icon NAME COLOUR GLYPH: a 48 x 48 rounded tile with a white glyph (window icons of the dialogs).
icon() {
    local name=$1 colour=$2 glyph=$3
    convert -size 48x48 xc:none -fill "$colour" -draw "roundrectangle 2,2 45,45 9,9" \
        -font "$font" -pointsize 22 -fill white -gravity center -annotate +0+1 "$glyph" \
        "${png_opts[@]}" "$name.png"
}
icon about2 '#2F6E9E' 'i'
icon setip2 '#3C7F6A' 'IP'
icon update2 '#B5651D' '↑'

# The logo of the about box: a card with two ports under a magnifying glass.
convert -size 73x88 xc:none \
    -fill '#2F6E9E' -draw "roundrectangle 6,30 66,70 6,6" \
    -fill '#F2C14E' -draw "rectangle 14,58 24,66" -draw "rectangle 30,58 40,66" \
    -fill none -stroke white -strokewidth 5 -draw "circle 44,36 44,18" \
    -stroke white -strokewidth 7 -draw "line 56,48 66,60" \
    "${png_opts[@]}" icon.png

# The about banners (496 x 268): a dark band on top for the white product name.
banner() {
    local name=$1 band=$2
    convert -size 496x268 gradient:'#FFFFFF'-'#E4ECF3' \
        -fill "$band" -draw "rectangle 0,0 496,76" \
        -fill '#FFFFFF' -draw "rectangle 0,76 496,78" \
        -fill "$band" -draw "rectangle 0,262 496,268" \
        "${png_opts[@]}" "$name"
}
banner about_banner_en.png '#2F6E9E'
banner about_banner_cn.png '#3C7F6A'
