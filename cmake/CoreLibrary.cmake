# The core library: everything below the screens (app/core, models, providers, services and the pure
# readers). It links GLib/GIO, libsigc++, libsoup, nlohmann-json and OpenSSL and nothing of GTK,
# libadwaita or WebKit, so a screen's include there fails to link. The App library, the tests, the
# benchmarks and the fuzz project (which builds it again with its own instrumentation) link it.
#
# Before including this file: the QUELVARIS_* build-time settings are set and PkgConfig is found.

set(QUELVARIS_APP_DIR ${CMAKE_CURRENT_LIST_DIR}/../app)
cmake_path(NORMAL_PATH QUELVARIS_APP_DIR)
set(QUELVARIS_GEN_DIR ${CMAKE_BINARY_DIR}/app/generated)

pkg_check_modules(CORE_GIO REQUIRED IMPORTED_TARGET gio-2.0 sigc++-3.0)
pkg_check_modules(CORE_SOUP REQUIRED IMPORTED_TARGET libsoup-3.0)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

configure_file(${QUELVARIS_APP_DIR}/config.h.in ${QUELVARIS_GEN_DIR}/quelvaris/config.h @ONLY)

# The text tables, generated from their data files and checked while building: the portal's
# translation table and the desktop's own texts, which share no key with it.
set(TABLA_PORTAL ${QUELVARIS_APP_DIR}/providers/traducciones.tsv)
set(TABLA_ESCRITORIO ${QUELVARIS_APP_DIR}/providers/textos_escritorio.tsv)
add_executable(gen_traducciones ${QUELVARIS_APP_DIR}/../tools/gen_traducciones.cpp)
add_custom_command(
  OUTPUT ${QUELVARIS_GEN_DIR}/traducciones_data.cpp
  COMMAND gen_traducciones ${TABLA_PORTAL} ${QUELVARIS_GEN_DIR}/traducciones_data.cpp traducciones
  DEPENDS gen_traducciones ${TABLA_PORTAL}
  COMMENT "Generating the translation table")
add_custom_command(
  OUTPUT ${QUELVARIS_GEN_DIR}/textos_escritorio_data.cpp
  COMMAND gen_traducciones ${TABLA_ESCRITORIO} ${QUELVARIS_GEN_DIR}/textos_escritorio_data.cpp
          tablaEscritorio ${TABLA_PORTAL}
  DEPENDS gen_traducciones ${TABLA_ESCRITORIO} ${TABLA_PORTAL}
  COMMENT "Generating the desktop texts")

# The core's resources (the error page's template), read through GIO; the readers that use them name
# the bundle, so a program that links the core statically keeps it.
find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)
set(CORE_RESOURCE_XML ${QUELVARIS_APP_DIR}/resources/core.gresource.xml)
add_custom_command(
  OUTPUT ${QUELVARIS_GEN_DIR}/core_resources.c
  COMMAND ${GLIB_COMPILE_RESOURCES} --target=${QUELVARIS_GEN_DIR}/core_resources.c --generate-source
          --c-name quelvaris_core --sourcedir=${QUELVARIS_APP_DIR}/resources ${CORE_RESOURCE_XML}
  DEPENDS ${CORE_RESOURCE_XML} ${QUELVARIS_APP_DIR}/resources/pagina_error.html)

file(GLOB CORE_SOURCES CONFIGURE_DEPENDS ${QUELVARIS_APP_DIR}/core/*.cpp ${QUELVARIS_APP_DIR}/models/*.cpp
     ${QUELVARIS_APP_DIR}/providers/*.cpp ${QUELVARIS_APP_DIR}/services/*.cpp
     ${QUELVARIS_APP_DIR}/readers/*.cpp)
add_library(quelvaris_core STATIC ${CORE_SOURCES} ${QUELVARIS_GEN_DIR}/traducciones_data.cpp
            ${QUELVARIS_GEN_DIR}/textos_escritorio_data.cpp ${QUELVARIS_GEN_DIR}/core_resources.c)
target_include_directories(quelvaris_core PUBLIC ${QUELVARIS_APP_DIR} ${QUELVARIS_GEN_DIR})
target_link_libraries(quelvaris_core PUBLIC PkgConfig::CORE_GIO PkgConfig::CORE_SOUP
                                            nlohmann_json::nlohmann_json OpenSSL::Crypto)
target_compile_definitions(quelvaris_core PRIVATE G_LOG_DOMAIN="Quelvaris")
set_target_properties(quelvaris_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
