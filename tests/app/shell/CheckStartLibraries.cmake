# Fails when the program loads the web engine at start (directly or through a library it needs): merely
# loading it makes the application set up OpenGL, about a second before the first window. The engine
# belongs in the module the program loads on first use.
execute_process(COMMAND ldd "${BIN_DIR}/Marvane" OUTPUT_VARIABLE libraries RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot list the libraries of ${BIN_DIR}/Marvane")
endif()
string(REGEX MATCHALL "libQt6(WebEngine|Quick|Qml)[A-Za-z]*\\.so" loaded "${libraries}")
if(loaded)
  list(REMOVE_DUPLICATES loaded)
  message(FATAL_ERROR "the program loads at start: ${loaded}")
endif()
if(NOT EXISTS "${BIN_DIR}/libmarvane_webengine.so")
  message(FATAL_ERROR "the web engine module is missing beside the program")
endif()
