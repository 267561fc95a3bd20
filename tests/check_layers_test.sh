#!/bin/sh
# The layer check on a copy of the tree: the copy as it is passes, and each
# fault planted in it fails the check with the words that name it.
# Usage: tests/check_layers_test.sh SOURCE_DIR
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect NAME PLANT WORDS: PLANT run in a fresh copy, and the check fails
# saying WORDS (PLANT ":" and WORDS "": it passes, saying nothing).
expect() {
  rm -rf "$work/tree"
  mkdir "$work/tree"
  (cd "$source_dir" && cp -R props textio app lib python tests bench fuzz "$work/tree/")
  (cd "$work/tree" && eval "$2")
  status=0
  said=$(sh "$source_dir/scripts/check-layers.sh" "$work/tree" 2>&1) || status=$?
  if [ -z "$3" ]; then
    [ "$status" -eq 0 ] && [ -z "$said" ] && return
  else
    [ "$status" -ne 0 ] && case $said in *"$3"*) return ;; esac
  fi
  echo "$1: status $status, said: $said"
  failed=1
}

expect as_it_is : ""
expect include_upward 'echo "#include \"textio/run_ending.h\"" >> textio/fixed_digits.cc' \
  'textio/fixed_digits.cc includes "textio/run_ending.h": the endings layer is above the framing and units layer'
expect platform_includes_upward 'echo "#include \"textio/output_units.h\"" >> textio/posix/posix_platform.cc' \
  'the framing and units layer is above the platform layer'
expect concept_includes_the_aggregate 'echo "#include \"textio/platform.h\"" >> textio/clock.h' \
  'textio/clock.h includes "textio/platform.h": the platform layer is above the platform concepts layer'
expect platform_folder_from_textio 'echo "#include \"textio/posix/posix_traceback.h\"" >> textio/output_units.cc' \
  'a file of textio/posix/ is included only by the files of its folder'
expect platform_folder_from_a_test 'echo "#include \"textio/posix/posix_traceback.h\"" >> tests/textio/print_job_test.cc' \
  'tests/textio/print_job_test.cc includes "textio/posix/posix_traceback.h"'
expect platform_folder_from_its_tests \
  'mkdir -p tests/textio/posix && echo "#include \"textio/posix/owned_fd.h\"" > tests/textio/posix/owned_fd_test.cc' ""
expect platform_folder_from_another_platform \
  'echo "#include \"textio/posix/owned_fd.h\"" >> textio/win32/win32_platform.cc' \
  'textio/win32/win32_platform.cc includes "textio/posix/owned_fd.h"'
expect subfolder_of_a_platform 'mkdir -p textio/posix/include && touch textio/posix/include/shim.h' ""
expect unlisted_file 'touch textio/loose_end.h' 'textio/loose_end is in no layer of textio/layers.txt'
expect file_in_an_unlisted_folder 'mkdir textio/other && touch textio/other/other_platform.cc' \
  'textio/other/other_platform is in no layer'
expect listed_but_missing 'rm textio/unit_failure.h' 'lists textio/unit_failure, which is not there'
expect props_includes_textio 'echo "#include \"textio/platform.h\"" >> props/narrowed.h' 'props includes only props'
expect app_includes_lib 'echo "#include \"lib/vaptab.h\"" >> app/dialog.cc' 'app includes only app, textio and props'
expect lib_includes_app 'echo "#include \"app/texts.h\"" >> lib/rows.cc' 'lib includes only lib and props'
expect python_includes_props 'for f in python/*.cc; do echo "#include \"props/narrowed.h\"" >> "$f"; done' \
  'python includes only python and lib'
expect python_header_includes_props 'echo "#include \"props/narrowed.h\"" >> python/columns.h' \
  'python includes only python and lib'
expect map_rewritten 'echo "| platform | \`nothing.h\` | anything |" >> textio/README.md' ""
exit $failed
