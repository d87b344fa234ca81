# Installs the build into a fresh prefix and checks what a desktop needs of it: both programs
# in bin/, a valid desktop entry that opens memory point files with tavrik, the icon, and a
# MIME type whose glob takes .mem in any letter case.
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DVALIDATE=... -DUPDATE_MIME=... -P desktop_integration_test.cmake
foreach(tool VALIDATE UPDATE_MIME)
  if(NOT EXISTS "${${tool}}")
    message(FATAL_ERROR "a checking tool is missing (${tool}: '${${tool}}'); run scripts/install-deps.sh")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(program tavrik tavrik-cli)
  if(NOT EXISTS "${WORK_DIR}/bin/${program}" OR IS_DIRECTORY "${WORK_DIR}/bin/${program}")
    message(FATAL_ERROR "bin/${program} is not installed")
  endif()
endforeach()
set(entry "${WORK_DIR}/share/applications/tavrik.desktop")
foreach(path "${entry}" "${WORK_DIR}/share/mime/packages/tavrik.xml"
             "${WORK_DIR}/share/icons/hicolor/32x32/apps/tavrik.png")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is not installed")
  endif()
endforeach()

execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the desktop entry is not valid:\n${out}")
endif()
file(STRINGS "${entry}" lines)
foreach(wanted "Name=Tavrik" "Exec=tavrik %f" "Icon=tavrik" "MimeType=application/x-tavrik-mem;")
  list(FIND lines "${wanted}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks '${wanted}'")
  endif()
endforeach()

execute_process(COMMAND "${UPDATE_MIME}" "${WORK_DIR}/share/mime" RESULT_VARIABLE result
                OUTPUT_QUIET ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "update-mime-database refused the MIME package:\n${out}")
endif()
file(STRINGS "${WORK_DIR}/share/mime/globs2" globs REGEX "application/x-tavrik-mem")
# weight:type:glob, with a trailing ":cs" only when the glob is case-sensitive.
if(NOT globs MATCHES "^[0-9]+:application/x-tavrik-mem:\\*\\.mem$")
  message(FATAL_ERROR "the .mem glob is missing or case-sensitive: '${globs}'")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
