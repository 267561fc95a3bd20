#!/bin/sh
# Fails when a file of props/, textio/ or app/ includes one of a layer above
# its own. props/ includes only props/; a file of textio/ includes only
# textio/ files of its own layer or of those below it, in the order of
# textio/layers.txt (which must list it, by its stem or its folder); app/
# may include app/, textio/ and props/; lib/ (the library) only lib/ and
# props/, and python/ (its module) only python/ and lib/. A file in a folder of textio/
# (a system's platform, textio/posix/ or textio/win32/, with its
# subfolders) is included only by the files of that folder and by its own
# tests, in the same folder under tests/ (tests/textio/win32/), from
# anywhere in the tree.
# tests/, bench/ and fuzz/ may include anything else.
# Usage: scripts/check-layers.sh SOURCE_DIR
set -eu
cd "$1"
rules=textio/layers.txt
{
  for file in props/*.h props/*.cc app/*.h app/*.cc lib/*.h lib/*.cc python/*.h python/*.cc; do [ -e "$file" ] && echo "$file"; done
  find textio tests bench fuzz -type f \( -name '*.h' -o -name '*.cc' \) | LC_ALL=C sort
} | while read -r file; do
  echo "$file"
  sed -n "s|^[[:space:]]*#[[:space:]]*include[[:space:]]*\"\([^\"]*\)\".*|$file \1|p" "$file"
done | awk -v rules="$rules" '
  # The rules: "name: stem stem folder/ ...", one layer a line, bottom up.
  FILENAME != "-" {
    if ($0 ~ /^[[:space:]]*(#|$)/) next
    colon = index($0, ":")
    if (colon == 0) { print "layers: " rules " has a line without a colon: " $0; broken = 1; next }
    layers++
    name[layers] = substr($0, 1, colon - 1)
    count = split(substr($0, colon + 1), entries, " ")
    for (k = 1; k <= count; k++) {
      if (entries[k] ~ /\/$/) folder_layer["textio/" substr(entries[k], 1, length(entries[k]) - 1)] = layers
      else layer["textio/" entries[k]] = layers
    }
    next
  }
  function top(path) { return path ~ /\// ? substr(path, 1, index(path, "/") - 1) : "" }
  function dir(path) { sub(/\/[^\/]*$/, "", path); return path }
  function stem(path) { sub(/\.[^.\/]*$/, "", path); return path }
  # The folder of textio/ that holds a path ("textio/posix"), "" for none.
  function platform_folder(path) { return match(path, /^textio\/[^\/]+\//) ? substr(path, 1, RLENGTH - 1) : "" }
  # The layer of a textio/ stem, 0 when layers.txt has it nowhere.
  function layer_of(s) { return s in layer ? layer[s] : platform_folder(s) in folder_layer ? folder_layer[platform_folder(s)] : 0 }
  function refuse(why) { print "layers: " $1 " includes \"" $2 "\": " why; bad = 1 }
  NF == 1 {
    if (top($1) != "textio") next
    seen[stem($1)] = 1
    seen_folder[platform_folder($1)] = 1
    if (layer_of(stem($1)) == 0) unlisted[stem($1)] = 1
    next
  }
  {
    from = top($1)
    to = $2 ~ /\// ? $2 : dir($1) "/" $2
    folder = platform_folder(to)
    if (folder != "" && platform_folder($1) != folder && index($1, "tests/" folder "/") != 1)
      refuse("a file of " folder "/ is included only by the files of its folder and its tests")
    if (from == "props" && top(to) != "props") refuse("props includes only props")
    if (from == "app" && top(to) !~ /^(app|textio|props)$/) refuse("app includes only app, textio and props")
    if (from == "lib" && top(to) !~ /^(lib|props)$/) refuse("lib includes only lib and props")
    if (from == "python" && top(to) !~ /^(python|lib)$/) refuse("python includes only python and lib")
    if (from != "textio" || layer_of(stem($1)) == 0) next
    if (top(to) != "textio") refuse("textio includes only textio")
    else if (layer_of(stem(to)) == 0) unlisted[stem(to)] = 1
    else if (layer_of(stem(to)) > layer_of(stem($1)))
      refuse("the " name[layer_of(stem(to))] " layer is above the " name[layer_of(stem($1))] " layer")
  }
  END {
    if (layers == 0) { print "layers: no layer in " rules; exit 1 }
    for (file in unlisted) { print "layers: " file " is in no layer of " rules; bad = 1 }
    for (file in layer)
      if (!(file in seen)) { print "layers: " rules " lists " file ", which is not there"; bad = 1 }
    for (folder in folder_layer)
      if (!(folder in seen_folder)) { print "layers: " rules " lists " folder "/, which holds no file"; bad = 1 }
    exit bad || broken
  }
' "$rules" -
