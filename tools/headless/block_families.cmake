# Writes the table of block_subsystems.h: every listing's block function, as the generated
# sources declare it ("int blocks_<subsystem>_<family>(CpuState& s);" in
# generated_blocks.cpp), with its subsystem. Run in script mode:
#   cmake -DGENERATED=<generated_blocks.cpp> -DOUTPUT=<block_families.cpp> -P block_families.cmake
# The file is rewritten only when its text changes.
file(STRINGS "${GENERATED}" declarations REGEX "^int blocks_[a-z0-9]+_[a-z0-9_]+\\(CpuState& s\\);$")
set(functions "")
set(rows "")
foreach(declaration ${declarations})
  string(REGEX REPLACE "^int (blocks_([a-z0-9]+)_[a-z0-9_]+)\\(CpuState& s\\);$" "\\1" function
         "${declaration}")
  string(REGEX REPLACE "^int blocks_([a-z0-9]+)_.*$" "\\1" subsystem "${declaration}")
  string(APPEND functions "int ${function}(CpuState& s);\n")
  string(APPEND rows "    {game_code::${function}, \"${subsystem}\"},\n")
endforeach()
list(LENGTH declarations count)
if(count EQUAL 0)
  message(FATAL_ERROR "no block functions declared in ${GENERATED}")
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY CONTENT
"// Made by tools/headless/block_families.cmake from generated_blocks.cpp: do not edit.
#include \"tools/headless/block_subsystems.h\"

namespace game_code {
@functions@}  // namespace game_code

const BlockFamily block_families[] = {
@rows@};
const size_t block_family_count = sizeof(block_families) / sizeof(block_families[0]);
")
