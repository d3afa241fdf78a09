# cmake -DSCHEMA_DIR=<folder> -DRULES=<n> -DOUT=<header> -P SchemaFingerprint.cmake
# Writes the fingerprint of the built-in database description (the *.schema files compiled into the
# program) as a header, so no start reads and hashes them again. SHA-1 over the rule number and, for
# each file by name, its name, its size and its text, each head on a line of its own.
file(GLOB files RELATIVE ${SCHEMA_DIR} ${SCHEMA_DIR}/*.schema)
list(SORT files)
set(text "${RULES}\n")
foreach(f IN LISTS files)
  file(READ ${SCHEMA_DIR}/${f} content)
  file(SIZE ${SCHEMA_DIR}/${f} size)
  string(APPEND text "${f}\n${size}\n${content}")
endforeach()
string(SHA1 fingerprint "${text}")
set(header "// Generated from the database description files; do not edit.\n#pragma once\n#define ZC_SCHEMA_ENSURE_RULES ${RULES}\n#define ZC_SCHEMA_FINGERPRINT \"${fingerprint}\"\n")
# Rewritten only when it changes, so nothing is rebuilt for a description file saved unchanged.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL header)
  file(WRITE ${OUT} "${header}")
endif()
