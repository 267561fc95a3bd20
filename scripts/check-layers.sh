#!/bin/sh
# Fails when a file of props/, textio/ or app/ includes one of a layer above
# its own. props/ includes only props/; a file of textio/ includes only
# textio/ files of its own layer or of those below it, in the order of the
# layer table in textio/README.md (which must list it); app/ may include
# app/, textio/ and props/; lib/ (the library) only lib/ and props/, and
# python/ (its module) only lib/.
# tests/, bench/ and fuzz/ may include anything.
# Usage: scripts/check-layers.sh SOURCE_DIR
set -eu
cd "$1"
for file in props/*.h props/*.cc textio/*.h textio/*.cc textio/posix/*.h textio/posix/*.cc app/*.h app/*.cc lib/*.h lib/*.cc python/*.cc; do
  echo "$file"
  sed -n "s|^[[:space:]]*#[[:space:]]*include[[:space:]]*\"\([^\"]*\)\".*|$file \1|p" "$file"
done | awk '
  # The layer table: "| layer | `file`, `file.{h,cc}`, ... | what it does |",
  # from the bottom layer up.
  FILENAME != "-" {
    if ($0 ~ /^## /) in_layers = ($0 == "## The layers")
    if (!in_layers || $0 !~ /^\| [^|]+ \| `/) next
    split($0, cells, "|")
    layers++
    name[layers] = cells[2]
    gsub(/^ +| +$/, "", name[layers])
    files = cells[3]
    while (match(files, /`[^`]+`/)) {
      base = substr(files, RSTART + 1, RLENGTH - 2)
      sub(/\..*/, "", base)
      layer["textio/" base] = layers
      files = substr(files, RSTART + RLENGTH)
    }
    next
  }
  function folder(path) { return path ~ /\// ? substr(path, 1, index(path, "/") - 1) : "" }
  function stem(path) { sub(/\.[^.\/]*$/, "", path); return path }
  function refuse(why) { print "layers: " $1 " includes \"" $2 "\": " why; bad = 1 }
  NF == 1 {
    seen[stem($1)] = 1
    if (folder($1) == "textio" && !(stem($1) in layer)) unlisted[stem($1)] = 1
    next
  }
  {
    from = folder($1)
    to = $2 ~ /\// ? $2 : from "/" $2
    if (from == "props" && folder(to) != "props") refuse("props includes only props")
    if (from == "app" && folder(to) !~ /^(app|textio|props)$/) refuse("app includes only app, textio and props")
    if (from == "lib" && folder(to) !~ /^(lib|props)$/) refuse("lib includes only lib and props")
    if (from == "python" && folder(to) != "lib") refuse("python includes only lib")
    if (from != "textio" || !(stem($1) in layer)) next
    if (folder(to) != "textio") refuse("textio includes only textio")
    else if (!(stem(to) in layer)) unlisted[stem(to)] = 1
    else if (layer[stem(to)] > layer[stem($1)])
      refuse("the " name[layer[stem(to)]] " layer is above the " name[layer[stem($1)]] " layer")
  }
  END {
    if (layers == 0) { print "layers: no layer table in textio/README.md"; exit 1 }
    for (file in unlisted) { print "layers: " file " is in no layer of textio/README.md"; bad = 1 }
    for (file in layer)
      if (!(file in seen)) { print "layers: textio/README.md lists " file ", which is not there"; bad = 1 }
    exit bad
  }
' textio/README.md -
