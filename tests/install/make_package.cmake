# Makes the Debian package of the build under test into a fresh folder, for the package tests:
# debian/rules from the source tree, run on a copy of debian/ with the build as it is
# (TAVRIK_PREBUILT_DIR), so that the tests see what dpkg-buildpackage makes of a release build
# without a second build.
# cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DPACKAGE_DIR=... -P make_package.cmake
file(REMOVE_RECURSE "${PACKAGE_DIR}")
file(MAKE_DIRECTORY "${PACKAGE_DIR}/source")
file(COPY "${SOURCE_DIR}/debian" DESTINATION "${PACKAGE_DIR}/source")
# dpkg-buildpackage tells debian/rules the control file's Rules-Requires-Root; run directly, the
# rules would otherwise take the binary targets to need root (dh_testroot) and fail for a user.
file(STRINGS "${SOURCE_DIR}/debian/control" requires_root REGEX "^Rules-Requires-Root:")
string(REGEX REPLACE "^Rules-Requires-Root:[ \t]*" "" requires_root "${requires_root}")
if(requires_root STREQUAL "")
  message(FATAL_ERROR "debian/control has no Rules-Requires-Root field")
endif()
execute_process(COMMAND env "TAVRIK_PREBUILT_DIR=${BUILD_DIR}" "DEB_RULES_REQUIRES_ROOT=${requires_root}"
                        debian/rules binary
                WORKING_DIRECTORY "${PACKAGE_DIR}/source"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "debian/rules binary failed (${result}):\n${out}")
endif()
file(REMOVE_RECURSE "${PACKAGE_DIR}/source")
