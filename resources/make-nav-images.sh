#!/bin/sh
# Draws the navigation pane's page images with ImageMagick: NavLarge.bmp
# (24 x 24 each) and NavSmall.bmp (16 x 16 each), in page-image order: note,
# markers, notebook, browser, help; white is the transparent colour. Also
# Go.ico, the web page's Go arrow. Run from resources/.
set -e
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
icon() { convert -size 24x24 xc:white -strokewidth 1 "$@"; }
icon -fill '#F8E068' -stroke '#A08020' -draw 'rectangle 4,2 19,21' \
     -stroke '#806010' -draw 'line 7,7 16,7' -draw 'line 7,11 16,11' -draw 'line 7,15 13,15' "$tmp/0.png"
icon -fill '#F06020' -stroke '#A03010' \
     -draw 'polygon 12,2 14.6,8.6 21.5,9 16.2,13.4 18,20.4 12,16.5 6,20.4 7.8,13.4 2.5,9 9.4,8.6' "$tmp/1.png"
icon -fill '#4080D0' -stroke '#204070' -draw 'rectangle 6,2 20,21' -fill '#E8F0FF' -draw 'rectangle 9,5 17,9' \
     -fill none -stroke '#202020' -draw 'line 4,5 8,5' -draw 'line 4,10 8,10' -draw 'line 4,15 8,15' "$tmp/2.png"
icon -fill '#58A8E8' -stroke '#205080' -draw 'circle 12,12 12,2' -fill none \
     -draw 'ellipse 12,12 4,10 0,360' -draw 'line 2,12 22,12' -draw 'line 4,7 20,7' -draw 'line 4,17 20,17' "$tmp/3.png"
icon -fill '#2060C0' -stroke '#103060' -draw 'circle 12,12 12,2' -fill white -stroke white -strokewidth 2 \
     -fill none -draw 'arc 8,6 16,14 180,360' -draw 'line 16,10 12,14' -draw 'line 12,14 12,16' \
     -fill white -draw 'rectangle 11,18 13,20' "$tmp/4.png"
convert "$tmp/0.png" "$tmp/1.png" "$tmp/2.png" "$tmp/3.png" "$tmp/4.png" +append -type TrueColor BMP3:NavLarge.bmp
for i in 0 1 2 3 4; do convert "$tmp/$i.png" -resize 16x16 "$tmp/s$i.png"; done
convert "$tmp/s0.png" "$tmp/s1.png" "$tmp/s2.png" "$tmp/s3.png" "$tmp/s4.png" +append -type TrueColor BMP3:NavSmall.bmp
convert -size 16x16 xc:none -fill '#30A030' -stroke '#186018' -draw 'circle 8,8 8,1' \
        -fill white -stroke white -draw 'polygon 5,6 9,6 9,3 13,8 9,13 9,10 5,10' Go.ico
