# nlohmann-json, the header-only JSON library of the GeoJSON reader, as the target tavrik_json.
# Debian installs it under /usr/include. A cross build must not search the build machine's
# /usr/include as a whole, so there the library's own folder is copied into the build tree and
# searched alone; the headers are the same for every compiler.
if(TARGET tavrik_json)
  return()
endif()
add_library(tavrik_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
  find_path(TAVRIK_NLOHMANN_JSON_DIR nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(COPY ${TAVRIK_NLOHMANN_JSON_DIR}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/nlohmann-json/include)
  target_include_directories(tavrik_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/nlohmann-json/include)
else()
  find_package(nlohmann_json 3.10 REQUIRED)
  target_link_libraries(tavrik_json INTERFACE nlohmann_json::nlohmann_json)
endif()
