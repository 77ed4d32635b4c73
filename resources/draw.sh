#!/usr/bin/env bash
# Redraws every picture in this folder. The small images are pixel maps kept
# here as text; the banner, logo and icon are drawn with ImageMagick and the
# DejaVu fonts. Output is byte-for-byte repeatable (no time stamps).
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"

fonts=/usr/share/fonts/truetype/dejavu
bold=$fonts/DejaVuSans-Bold.ttf
condensed_bold=$fonts/DejaVuSansCondensed-Bold.ttf
regular=$fonts/DejaVuSans.ttf
for font in "$bold" "$condensed_bold" "$regular"; do
    [ -r "$font" ] || { echo "missing font $font (package fonts-dejavu-core)" >&2; exit 1; }
done

# Writes a PNG without the time-stamp chunks ImageMagick adds by default.
save_png() {
    local out=$1
    shift
    convert "$@" -strip -define png:exclude-chunk=date,time "$out"
}

# Reads a pixel map from stdin and writes it as a PNG with a transparent
# background. Lines holding a blank are colours ("X #rrggbb"), the others are
# rows of the picture; "." is always transparent.
pixmap() {
    local out=$1 line
    local -a colours=() rows=()
    while IFS= read -r line; do
        [ -n "$line" ] || continue
        if [[ $line == *' '* ]]; then colours+=("$line"); else rows+=("$line"); fi
    done
    local width=${#rows[0]} row
    for row in "${rows[@]}"; do
        [ ${#row} -eq "$width" ] || { echo "$out: ragged row '$row'" >&2; exit 1; }
    done
    {
        printf '/* XPM */\nstatic char *map[] = {\n"%d %d %d 1",\n' \
            "$width" "${#rows[@]}" $((${#colours[@]} + 1))
        printf '". c None",\n'
        for line in "${colours[@]}"; do printf '"%s c %s",\n' "${line%% *}" "${line#* }"; done
        for row in "${rows[@]}"; do printf '"%s",\n' "$row"; done
        printf '};\n'
    } | save_png "PNG32:$out" xpm:-
}

pixmap tool-add.png <<'MAP'
N #000080
g #808080
................
................
.NNNNNNN........
.NNNNNNNNN......
.NNNNNNNNNN.....
..gggggNNNNN....
........NNNNg...
.........NNNg...
.........NNNg...
......NNNNNNNNN.
.......NNNNNNNgg
........NNNNNgg.
.........NNNgg..
..........Ngg...
...........g....
................
MAP

pixmap tool-remove.png <<'MAP'
K #000000
................
................
..KK........KK..
..KKK......KKK..
...KKK....KKK...
....KKK..KKK....
.....KKKKKK.....
......KKKK......
......KKKK......
.....KKKKKK.....
....KKK..KKK....
...KKK....KKK...
..KKK......KKK..
..KK........KK..
................
................
MAP

pixmap tool-save.png <<'MAP'
K #000000
Y #A8A028
s #C0C0C0
d #404040
w #F4F4E8
................
.KKKKKKKKKKKK...
.KYYsssssssYYK..
.KYYssddsssYYYK.
.KYYssddsssYYYK.
.KYYssddsssYYYK.
.KYYsssssssYYYK.
.KYYYYYYYYYYYYK.
.KYYYYYYYYYYYYK.
.KYwwwwwwwwwwYK.
.KYwwwwwwwwwwYK.
.KYwwwwwwwwwwYK.
.KYwwwwwwwwwwYK.
.KYwwwwwwwwwwYK.
.KKKKKKKKKKKKKK.
................
MAP

pixmap glyph-close.png <<'MAP'
D #006000
G #00B000
W #FFFFFF
K #202020
B #A86428
b #6C3A10
y #F0D000
..DDDDDDDDDDDD..
..DGGGGGGWGGGD..
..DGWWWWWWWGGD..
..DGGGGGGWGGGD..
..DDDDDDDDDDDD..
................
...KKKKKKKKKK...
...KBBBBBBBBK...
...KBbbbbbBBK...
...KBbBBBbBBK...
...KBbbbbbBBK...
...KBBBBBByBK...
...KBbbbbbBBK...
...KBbBBBbBBK...
...KBbbbbbBBK...
...KKKKKKKKKK...
MAP

pixmap glyph-abort.png <<'MAP'
D #800000
R #E01010
................
..DD........DD..
.DRRD......DRRD.
.DRRRD....DRRRD.
..DRRRD..DRRRD..
...DRRRDDRRRD...
....DRRRRRRD....
.....DRRRRD.....
.....DRRRRD.....
....DRRRRRRD....
...DRRRDDRRRD...
..DRRRD..DRRRD..
.DRRRD....DRRRD.
.DRRD......DRRD.
..DD........DD..
................
MAP

pixmap glyph-ok.png <<'MAP'
D #005000
G #10B010
................
................
............DD..
...........DGGD.
..........DGGGD.
.........DGGGD..
........DGGGD...
.DD....DGGGD....
DGGD..DGGGD.....
DGGGDDGGGD......
.DGGGGGGD.......
..DGGGGD........
...DGGD.........
....DD..........
................
................
MAP

# The directory browser's folders: closed for a subfolder, open for each
# folder on the path down to the current one.
pixmap folder-closed.png <<'MAP'
K #000000
Y #FFFF00
W #FFFFFF
g #808000
................
................
................
.KKKKK..........
KYYYYYK.........
KYYYYYYKKKKKKKK.
KWWWWWWWWWWWWWWK
KWYYYYYYYYYYYYgK
KWYYYYYYYYYYYYgK
KWYYYYYYYYYYYYgK
KWYYYYYYYYYYYYgK
KWYYYYYYYYYYYYgK
KWYYYYYYYYYYYYgK
KggggggggggggggK
KKKKKKKKKKKKKKKK
................
MAP

pixmap folder-open.png <<'MAP'
K #000000
Y #FFFF00
W #FFFFFF
g #808000
................
................
................
.KKKKK..........
KYYYYYK.........
KYYYYYYKKKKKKK..
KYYYYYYYYYYYYK..
KYYYKKKKKKKKKKKK
KYYKWWWWWWWWWWWK
KYKWYYYYYYYYYgK.
KYKWYYYYYYYYYgK.
KKWYYYYYYYYYgK..
KKWYYYYYYYYYgK..
KWgggggggggggK..
KKKKKKKKKKKKKK..
................
MAP

# Banner, 85 x 397 (shown stretched to 73 x 417). Drawn lying on its side and
# turned a quarter left, so the name reads from bottom to top.
save_png banner.png -size 397x85 gradient:'#CBD1E6-#B7BED8' \
    \( -size 397x85 xc:none -font "$condensed_bold" -pointsize 108 \
       -fill none -stroke '#2E48A8' -strokewidth 2.5 -annotate +178+94 MORVELANT \) -composite \
    \( -size 397x85 xc:none -font "$condensed_bold" -pointsize 60 \
       -fill '#505C90' -annotate +10+57 MORVELANT -blur 0x1.5 \) -composite \
    -font "$condensed_bold" -pointsize 60 -fill white -annotate +8+55 MORVELANT \
    \( -size 397x85 xc:none -font "$regular" -pointsize 15 -fill '#404C88' \
       -stroke '#404C88' -strokewidth 1.5 -annotate +12+75 'ver. 1.0' -blur 0x1.2 \) -composite \
    -font "$regular" -pointsize 15 -fill white -annotate +12+75 'ver. 1.0' \
    -rotate -90 -alpha off -depth 8

# Logo, a JPEG of 118 x 60 on the about dialog's colour. The name is bent into
# a wave and sheared so it rises to the right, clear of the icon that the
# dialog lays over the logo's lower right part (32 x 32 at 72, 32).
word=$(mktemp --suffix=.png)
trap 'rm -f "$word"' EXIT
convert -size 130x34 xc:none -font "$bold" -pointsize 20 -fill '#D81818' \
    -annotate +1+25 Morvelant -trim +repage \
    -background none -wave 4x72 -shear 0x-13 -trim +repage \
    \( +clone -fill '#181828' -colorize 100 -repage +2+2 \) +swap \
    -background none -layers merge +repage "$word"
convert -size 118x60 xc:'rgb(136,146,183)' "$word" -geometry +1+2 -composite \
    -font "$bold" -pointsize 9 -fill '#202030' -annotate +7+18 'ver. 1.0' \
    -fill '#FFE020' -annotate +6+17 'ver. 1.0' \
    -sampling-factor 1x1 -quality 92 -strip logo.jpg

# Icon: a greyscale close-up of a face, drawn large and lit from the upper
# left, then reduced. icon.png is the 32 x 32, 16-colour picture the windows
# use; the larger sizes are for the desktop's icon theme. icon.svg is the same
# face written out by hand as a drawing for scalable icon themes: a change
# here goes there too.
face=$(mktemp --suffix=.png)
trap 'rm -f "$word" "$face"' EXIT
convert -size 256x256 xc:'#262626' \
    \( -size 256x256 xc:none -fill white -draw 'ellipse 128,150 122,170 0,360' -blur 0x6 \
       \( -size 362x362 radial-gradient:'#E4E4E4-#505050' -crop 256x256+70+60 +repage \) \
       -compose src-in -composite -compose over \) -composite \
    \( -size 256x256 xc:none -fill '#151515' \
       -draw 'path "M 0,0 L 256,0 L 256,80 Q 236,30 170,34 Q 128,40 90,30 Q 20,36 0,90 Z"' \
       -blur 0x3 \) -composite \
    \( -size 256x256 xc:none -fill '#1E1E1E' \
       -draw 'path "M 36,92 Q 70,66 114,84 L 112,94 Q 72,80 40,102 Z"' \
       -draw 'path "M 220,92 Q 186,66 142,84 L 144,94 Q 184,80 216,102 Z"' -blur 0x1.5 \) -composite \
    \( -size 256x256 xc:none -fill '#606060' \
       -draw 'ellipse 76,120 36,20 0,360' -draw 'ellipse 180,120 36,20 0,360' -blur 0x6 \) -composite \
    -fill '#ECECEC' -draw 'ellipse 76,120 30,13 0,360' -draw 'ellipse 180,120 30,13 0,360' \
    -fill '#4A4A4A' -draw 'circle 78,120 78,133' -draw 'circle 178,120 178,133' \
    -fill '#080808' -draw 'circle 78,120 78,126' -draw 'circle 178,120 178,126' \
    -fill white -draw 'circle 73,115 73,118' -draw 'circle 173,115 173,118' \
    -stroke '#141414' -strokewidth 6 -fill none \
    -draw 'path "M 44,122 Q 76,96 108,118"' -draw 'path "M 148,118 Q 180,96 212,122"' -stroke none \
    \( -size 256x256 xc:none -fill '#5C5C5C' \
       -draw 'path "M 136,110 Q 142,150 156,176 Q 150,190 130,190 Z"' -blur 0x5 \) -composite \
    \( -size 256x256 xc:none -fill '#F4F4F4' -draw 'ellipse 124,168 8,16 0,360' -blur 0x5 \) -composite \
    -fill '#2E2E2E' -draw 'ellipse 112,188 10,5 0,360' -draw 'ellipse 144,188 10,5 0,360' \
    \( -size 256x256 xc:none \
       -fill '#5A5A5A' -draw 'path "M 76,224 Q 104,210 128,216 Q 152,210 180,224 Q 128,230 76,224 Z"' \
       -fill '#8A8A8A' -draw 'path "M 80,226 Q 128,232 176,226 Q 156,250 128,250 Q 100,250 80,226 Z"' \
       -blur 0x1.5 \) -composite \
    -stroke '#1C1C1C' -strokewidth 4 -fill none -draw 'path "M 76,224 Q 128,232 180,224"' \
    -colorspace Gray "$face"

save_png icon.png "$face" -filter Lanczos -resize 32x32 -unsharp 0x0.6+0.8 \
    -dither None -posterize 16 -type Palette \
    -define png:color-type=3 -define png:bit-depth=4
for size in 48 64 128 256; do
    save_png "icon-$size.png" "$face" -filter Lanczos -resize "${size}x$size" -unsharp 0x0.6+0.5 -depth 8
done

# The Windows program's icon, from the sizes above.
./make-ico.sh
