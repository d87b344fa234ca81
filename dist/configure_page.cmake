# Writes a manual page with the project's version in place of @VERSION@.
# cmake -DSOURCE=... -DOUTPUT=... -DVERSION=... -P configure_page.cmake
configure_file(${SOURCE} ${OUTPUT} @ONLY)
