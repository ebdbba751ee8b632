# cmake -DOUTPUT=<file.cpp> -DHEADER=<include> -DNAMES=<a|b> -DFILES=<path|path> -P EmbedFiles.cmake
# Writes a C++ source defining, for each NAME, `std::string_view NAME()`
# returning the bytes of its FILE, so that a program carries them inside.
# Lists are separated by '|', which a command line passes unchanged.
string(REPLACE "|" ";" NAMES "${NAMES}")
string(REPLACE "|" ";" FILES "${FILES}")
set(text "// Generated from ${FILES}; do not edit.\n#include \"${HEADER}\"\n\nnamespace polycover {\n")
list(LENGTH NAMES count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET NAMES ${i} name)
  list(GET FILES ${i} file)
  file(READ ${file} bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  string(APPEND text "\nnamespace {\nconst char ${name}_bytes[] = {${bytes}};\n}  // namespace\n"
                     "\nstd::string_view ${name}() { return {${name}_bytes, sizeof ${name}_bytes}; }\n")
endforeach()
string(APPEND text "\n}  // namespace polycover\n")
file(WRITE ${OUTPUT}.new "${text}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
