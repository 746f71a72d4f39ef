# Turns a text file into a C++ source that defines it as a std::string_view.
#
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAMESPACE=<ns> -DSYMBOL=<name>
#         [-DTEXT_OUTPUT=<file>] [-DPLACEHOLDER=<text> -DVALUE=<text>]
#         -P embed_text.cmake
#
# With PLACEHOLDER, every occurrence of it is replaced by VALUE first, and the
# placeholder must occur at least once, so that a renamed one cannot slip
# through unfilled. TEXT_OUTPUT receives the text as embedded, for tests that
# run it. The bytes are written as numbers, so no text can break the literal.
foreach(var INPUT OUTPUT NAMESPACE SYMBOL)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_text: ${var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" text)
if(DEFINED PLACEHOLDER)
  string(FIND "${text}" "${PLACEHOLDER}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "embed_text: ${INPUT} holds no ${PLACEHOLDER}")
  endif()
  string(REPLACE "${PLACEHOLDER}" "${VALUE}" text "${text}")
endif()

if(NOT DEFINED TEXT_OUTPUT)
  set(TEXT_OUTPUT "${OUTPUT}.txt")
endif()
file(WRITE "${TEXT_OUTPUT}" "${text}")
file(READ "${TEXT_OUTPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")

file(WRITE "${OUTPUT}" "// Generated from ${INPUT} by embed_text.cmake; do not edit.
#include <string_view>

namespace ${NAMESPACE} {

namespace {
constexpr char kText[${size} + 1] = {
    ${bytes}'\\0'};
}  // namespace

extern const std::string_view ${SYMBOL};
const std::string_view ${SYMBOL}{kText, ${size}};

}  // namespace ${NAMESPACE}
")
