# Run by CPack on the staged files before it packs them. mkdir gives a
# directory the umask's mode, which can be stricter or looser than 0755;
# install() sets the modes of the files only.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
file(CHMOD "${CPACK_TEMPORARY_DIRECTORY}" ${staged}
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
