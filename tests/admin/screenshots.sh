#!/usr/bin/env bash
# Pictures of kelvane-admin under the display of the run: each page and the
# code dialog, cut to the window, written into the build tree and checked
# not to be blank. The program itself checks that its fonts draw every
# text shown. docs/images (and docs/images/zh-CN) are these pictures.
# usage: screenshots.sh SHOTS.EXE FOLDER (WINEPREFIX names the prefix)
set -euo pipefail
shots=$1 folder=$2
mkdir -p "$folder"
rm -f "$folder"/*.png
names=(objects processes exempt code-dialog)

coproc SHOTS { wine "$shots" 2>"$folder/shots.log"; }
pid=$SHOTS_PID  # bash forgets it when the program ends
done_seen=no
while read -r word name place <&"${SHOTS[0]}"; do
  place=${place%$'\r'}
  case $word in
    shot) import -window root -crop "$place" +repage -strip "$folder/$name.png" &&
      echo taken >&"${SHOTS[1]}" ;;
    done*) done_seen=yes ;;
  esac
done
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] && [ $done_seen = yes ] || { echo "the window program failed ($status)"; cat "$folder/shots.log"; exit 1; }

# A blank screen, or the empty desktop, has a colour or two; a window with
# its text has many.
failures=0
for name in "${names[@]}"; do
  picture=$folder/$name.png
  colours=$(identify -format '%k' "$picture" 2>/dev/null || echo 0)
  if [ "$colours" -lt 16 ]; then
    echo "FAIL: $picture is blank ($colours colours)"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ] && echo "pictures in $folder: ${names[*]}"
exit $((failures != 0))
