# Turns a binary file into a C++ source that defines it as a byte array.
# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DSYMBOL=<name> -P embed.cmake
# The source defines manifest::embedded::<SYMBOL> (the bytes) and
# manifest::embedded::<SYMBOL>_size; embedded_data.h declares both.
foreach(var INPUT OUTPUT SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed.cmake: ${var} is not set")
  endif()
endforeach()

get_filename_component(input_name "${INPUT}" NAME)
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
if(size EQUAL 0)
  message(FATAL_ERROR "embed.cmake: ${INPUT} is empty")
endif()
# Sixteen bytes a line keeps the generated source readable.
set(bytes "")
set(offset 0)
while(offset LESS hex_length)
  string(SUBSTRING "${hex}" ${offset} 32 line)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," line "${line}")
  string(APPEND bytes "  ${line}\n")
  math(EXPR offset "${offset} + 32")
endwhile()

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${input_name} by embed.cmake; do not edit.
#include \"manifest/embedded_data.h\"

namespace manifest::embedded {

extern const uint8_t ${SYMBOL}[] = {
${bytes}};
extern const size_t ${SYMBOL}_size = ${size};

}  // namespace manifest::embedded
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
