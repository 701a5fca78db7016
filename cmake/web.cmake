# The emscripten build: the page's program (veskarra.js and veskarra.wasm, loaded by
# web/index.html) and the node set-up of the core's tests built as wasm. Configured with
# emcmake and VESKARRA_CORE_ONLY on; scripts/web.sh puts the page together.
add_executable(veskarra_web src/web/web_main.cpp src/web/web_host.cpp
  src/sdl/screen_keys.cpp)
set_target_properties(veskarra_web PROPERTIES OUTPUT_NAME veskarra)
target_link_libraries(veskarra_web PRIVATE veskarra_core)
target_link_options(veskarra_web PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_FUNCTIONS=['_main','_malloc']")

# Every later executable is a test run by node: instantiated synchronously (this
# runtime's asynchronous start does not run under the machine's node), on the real file
# system, with the process's environment.
add_link_options(-sWASM_ASYNC_COMPILATION=0 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  --pre-js ${CMAKE_SOURCE_DIR}/tests/web/node_env.js)
