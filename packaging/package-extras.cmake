# Run by cpack before it makes the Debian package: adds what only the package carries, the
# package checker's overrides, to the files it has staged.
set(overrides "${CPACK_TEMPORARY_DIRECTORY}/usr/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_POKO_LINTIAN_OVERRIDES}" "${overrides}/pokopoko")
