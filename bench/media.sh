#!/usr/bin/env bash
# Prints what playing costs: CPU (all threads, as a share of one core) and memory of the audio engine idle,
# of the music (a song of the game, looped as the game loops it) and of the intro video, alone and in its window.
#   bench/media.sh [BUILD_DIR] [SONG.mid] [VIDEO.mpg]
# Without a song or video of the game in BUILD_DIR/run, it makes its own: a 640 x 480 MPEG-1 with sound.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
song=${2:-$build/run/sou/back1.mid}
video=${3:-$build/run/tit.mpg}
seconds=${SECONDS_OF_MUSIC:-30}
bench=$build/bench/bench_media
[ -x "$bench" ] || { echo "build $bench first (scripts/build.sh normal)" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ ! -f "$video" ]; then
  video=$tmp/intro.mpg
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "testsrc2=s=640x480:r=25:d=12" \
    -f lavfi -i "sine=frequency=330:duration=12:sample_rate=44100" \
    -c:v mpeg1video -b:v 2500k -c:a mp2 -b:a 192k -f mpeg "$video"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
echo "== audio driver $SDL_AUDIODRIVER, $(nproc) cores; the engine opening, with its soundfont:"
"$bench" idle "$seconds"
if [ -f "$song" ]; then
  echo "== music: $song, $seconds s"
  "$bench" music "$song" "$seconds" | grep -v "^engine"
else
  echo "== music: no song at $song (build the assets, or name one)"
fi
echo "== video: $video ($(ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$video") s)"
"$bench" video "$video" | grep -v "^engine"
echo "== the intro window under Xvfb with openbox: decoding, pacing, drawing and presenting"
xvfb-run -a -s "-screen 0 1024x768x24" sh -c "openbox --sm-disable 2>/dev/null & sleep 1; '$bench' intro '$video'" | grep -v "^engine"
