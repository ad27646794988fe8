#!/usr/bin/env bash
# Writes the demo's music into demo/music/: three short tracks made of plain tones, so the same
# files come out on every run. theme.mp3 plays through the decoder library, ambient.ogg and
# chime.wav through the media player. Usage: bash demo/make-demo/make-music.sh (needs sox, lame)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$here/../music
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# theme: a rising and falling line of eight notes, 0.5 s each, softened at both ends.
notes=(C4 E4 G4 C5 B4 G4 E4 D4)
parts=()
for i in "${!notes[@]}"; do
  sox -R -q -n -r 44100 -c 2 -b 16 "$work/n$i.wav" synth 0.5 pluck "${notes[$i]}" vol 0.6
  parts+=("$work/n$i.wav")
done
sox -R -q "${parts[@]}" "$work/theme.wav" fade 0.05 4 0.3
lame --quiet -b 96 --noreplaygain "$work/theme.wav" "$out/theme.mp3"

# ambient: a slow chord that swells and fades over four seconds.
sox -R -q -n -r 44100 -c 2 -b 16 "$work/ambient.wav" synth 4 sine A3 sine C#4 sine E4 \
  remix - vol 0.5 fade 1 4 1.5 channels 2
sox -R -q "$work/ambient.wav" -C 3 "$out/ambient.ogg"

# chime: two bell-like notes.
sox -R -q -n -r 22050 -c 1 -b 16 "$out/chime.wav" synth 2 pluck E5 vol 0.6 fade 0 2 1.2
