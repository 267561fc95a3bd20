# find_package(vaptab) gives vaptab::vaptab, the shared library, and
# vaptab::vaptab_static, the archive; both with the header vaptab.h.
include(${CMAKE_CURRENT_LIST_DIR}/vaptab-targets.cmake)
