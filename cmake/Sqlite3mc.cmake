# SQLite3 Multiple Ciphers, compiled once into a static library of its own.
# AES-128-CBC is the compiled-in default cipher: the cipher statements of a
# connection run before its key, so only the default reopens existing files.
if(NOT SQLITE3MC_DIR OR NOT EXISTS "${SQLITE3MC_DIR}/sqlite3.c")
  message(FATAL_ERROR "SQLITE3MC_DIR must name the folder of the SQLite3MC amalgamation (run scripts/setup.sh)")
endif()
add_library(sqlite3mc STATIC "${SQLITE3MC_DIR}/sqlite3.c")
target_include_directories(sqlite3mc SYSTEM PUBLIC "${SQLITE3MC_DIR}")
target_compile_definitions(sqlite3mc PUBLIC
  CODEC_TYPE=CODEC_TYPE_AES128
  SQLITE_THREADSAFE=1
  SQLITE_DEFAULT_FOREIGN_KEYS=0
  SQLITE_ENABLE_COLUMN_METADATA=1
  SQLITE_DQS=3
  SQLITE_TEMP_STORE=2)
target_compile_options(sqlite3mc PRIVATE -O2 -w)
set_target_properties(sqlite3mc PROPERTIES C_VISIBILITY_PRESET default)
target_link_libraries(sqlite3mc PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
