#!/usr/bin/env bash
# Makes the player tests' clip: 10 s of a moving test picture (320x240), two audio tracks tagged
# English and French with titles, and one English subtitle track.
# Usage: make_clip.sh <output.mkv>
set -euo pipefail

out="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat > "$work/clip.srt" <<'SRT'
1
00:00:00,000 --> 00:00:10,000
Zerlith test subtitle
SRT

ffmpeg -nostdin -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=320x240:rate=25:duration=10" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" \
  -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=10" \
  -i "$work/clip.srt" \
  -map 0:v -map 1:a -map 2:a -map 3:s \
  -c:v libx264 -preset veryfast -crf 32 -g 25 -pix_fmt yuv420p \
  -c:a libvorbis -q:a 0 -ac 1 \
  -c:s srt \
  -metadata:s:a:0 language=eng -metadata:s:a:0 title=English \
  -metadata:s:a:1 language=fre -metadata:s:a:1 title=VFF \
  -metadata:s:s:0 language=eng -metadata:s:s:0 "title=English SDH" \
  -disposition:a:0 default -disposition:a:1 0 -disposition:s:0 default \
  "$out"
