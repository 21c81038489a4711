# The WebAssembly module and the page built around it, hosted and as one file.
find_program(TALLYMERE_NODE node REQUIRED)

add_library(tallymere_web_bindings OBJECT bindings.cpp)
target_link_libraries(tallymere_web_bindings PRIVATE tallymere_web_core)

set(TALLYMERE_WEB_OUT ${CMAKE_BINARY_DIR}/../web CACHE PATH "Where the hostable page goes")
set(module_options
  -lembind -sMODULARIZE=1 -sEXPORT_NAME=createTallymere -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 -sINCOMING_MODULE_JS_API=[instantiateWasm])

# tallymere.js beside tallymere.wasm; the single file carries both (build-page.mjs).
add_executable(tallymere_web_module $<TARGET_OBJECTS:tallymere_web_bindings>)
target_link_libraries(tallymere_web_module PRIVATE tallymere_web_core)
target_link_options(tallymere_web_module PRIVATE ${module_options})
set_target_properties(tallymere_web_module PROPERTIES
  OUTPUT_NAME tallymere SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${TALLYMERE_WEB_OUT})

file(GLOB page_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/page/*)
file(GLOB_RECURSE page_resources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
add_custom_command(
  OUTPUT ${TALLYMERE_WEB_OUT}/index.html ${TALLYMERE_WEB_OUT}/tallymere.html
  COMMAND ${TALLYMERE_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/page/build-page.mjs
          ${PROJECT_SOURCE_DIR}/resources ${TALLYMERE_WEB_OUT}
          $<TARGET_FILE:tallymere_web_module>
  DEPENDS tallymere_web_module ${page_sources} ${page_resources}
  COMMENT "Building the web page"
  VERBATIM)
add_custom_target(tallymere_web_page ALL
  DEPENDS ${TALLYMERE_WEB_OUT}/index.html ${TALLYMERE_WEB_OUT}/tallymere.html)
