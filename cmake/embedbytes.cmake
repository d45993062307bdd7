# cmake -DIN=FILE -DOUT=FILE.cpp -DNAME=Function -P embedbytes.cmake: writes a C++ source whose
# function NAME() returns the bytes of FILE (none when FILE does not exist).
if(EXISTS "${IN}")
  file(READ "${IN}" hex HEX)
else()
  set(hex "")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUT}.tmp"
"// Made by cmake/embedbytes.cmake from ${IN}.\n"
"#include <cstdint>\n#include <vector>\n\n"
"const std::vector<std::uint8_t>& ${NAME}() {\n"
"  static const std::vector<std::uint8_t> bytes = {\n    ${bytes}};\n"
"  return bytes;\n}\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
