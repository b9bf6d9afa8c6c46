#!/usr/bin/env bash
# Writes <folder>/new_ups_event_detected.wav for each language folder: a short two-note alert tone, then
# "New UPS event detected" spoken in the folder's language (22050 Hz, 16-bit mono PCM).
#
# The committed files were made with this script (needs espeak-ng and sox); run it again only to change
# the sound. The build copies the committed files and needs neither tool.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=22050
fmt=(-r "$rate" -c 1 -b 16 -e signed-integer)

# Alert tone: two falling notes with short fades, so each burst starts with something unmistakable.
sox -n "${fmt[@]}" "$work/note1.wav" synth 0.18 sine 988 fade q 0.01 0.18 0.04 vol 0.6
sox -n "${fmt[@]}" "$work/note2.wav" synth 0.26 sine 740 fade q 0.01 0.26 0.08 vol 0.6
sox -n "${fmt[@]}" "$work/gap.wav" trim 0 0.12

make_one() {
    local folder="$1" voice="$2" text="$3"
    espeak-ng -v "$voice" -s 150 -w "$work/raw_$folder.wav" "$text"
    # Speech without its leading and trailing silence, so the file holds sound from start to end.
    sox "$work/raw_$folder.wav" "${fmt[@]}" "$work/speech_$folder.wav" \
        silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse norm -3
    mkdir -p "$here/$folder"
    sox "$work/note1.wav" "$work/note2.wav" "$work/gap.wav" "$work/speech_$folder.wav" \
        "${fmt[@]}" "$here/$folder/new_ups_event_detected.wav"
    echo "$folder: $(soxi -D "$here/$folder/new_ups_event_detected.wav") s"
}

# Mandarin through the pinyin voice: the character voice of espeak-ng spells most of these characters.
make_one ch_s cmn-latn-pinyin "jian3 ce4 dao4 xin1 de5 U P S shi4 jian4"
# Japanese in kana: the kanji fall back to another language's reading.
make_one jp ja "あたらしい ユーピーエス イベントを けんしゅつしました"
make_one en_uk en-gb "New UPS event detected"
