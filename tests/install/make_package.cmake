# Makes the Debian package of the build into a fresh folder, for the package tests.
# cmake -DBUILD_DIR=... -DPACKAGE_DIR=... -DCPACK=... -P make_package.cmake
file(REMOVE_RECURSE "${PACKAGE_DIR}")
execute_process(COMMAND "${CPACK}" --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${PACKAGE_DIR}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result}):\n${out}")
endif()
file(REMOVE_RECURSE "${PACKAGE_DIR}/_CPack_Packages")
