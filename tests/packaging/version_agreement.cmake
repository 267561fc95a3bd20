# The project's version VERSION (3.00) and VERSION_NUMBER (3000) against
# every place that writes it: the program's --version (PROGRAM), its
# dialog's titles (app/texts.cc), the header lib/vaptab.h, the manual
# page's title line and debian/changelog's upstream version.
# cmake -DVERSION=... -DVERSION_NUMBER=... -DPROGRAM=... -DSOURCE_DIR=... -P version_agreement.cmake
set(failures "")
macro(expect what found expected)
  if(NOT "${found}" STREQUAL "${expected}")
    string(APPEND failures "\n  ${what}: '${found}', not '${expected}'")
  endif()
endmacro()

execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version_text RESULT_VARIABLE status)
string(REGEX MATCH "^[^\n]*" first_line "${version_text}")
expect("vaptab --version (app/usage.cc)" "${status} ${first_line}" "0 vaptab ${VERSION}")

file(READ ${SOURCE_DIR}/app/texts.cc texts)
string(REGEX MATCHALL "\\(Ver\\.[^)]*\\)" titles "${texts}")
list(REMOVE_DUPLICATES titles)
expect("the dialog's titles (app/texts.cc)" "${titles}" "(Ver.${VERSION})")

file(STRINGS ${SOURCE_DIR}/lib/vaptab.h header REGEX "^#define VAPTAB_VERSION(_NUMBER)? ")
expect("lib/vaptab.h" "${header}"
       "#define VAPTAB_VERSION \"${VERSION}\";#define VAPTAB_VERSION_NUMBER ${VERSION_NUMBER}")

file(STRINGS ${SOURCE_DIR}/doc/vaptab.1 title_line REGEX "^\\.TH ")
string(REGEX MATCH "\"vaptab [^\"]*\"" page_version "${title_line}")
expect("the manual page's .TH line (doc/vaptab.1)" "${page_version}" "\"vaptab ${VERSION}\"")

file(STRINGS ${SOURCE_DIR}/debian/changelog entry LIMIT_COUNT 1)
string(REGEX REPLACE "^vaptab \\(([^)-]*)-[^)]*\\).*" "\\1" upstream "${entry}")
expect("debian/changelog's upstream version" "${upstream}" "${VERSION}")

if(failures)
  message(FATAL_ERROR "not the project's version ${VERSION}:${failures}")
endif()
message(STATUS "version ${VERSION} (${VERSION_NUMBER}) everywhere")
