# The game's code: the listings under game/ (nasm, see game/listing.inc) assembled into one
# code segment, and the translated blocks gk-codegen generates from it (tools/codegen).
#
#   ${GK_GAME_CODE_DIR}/game_names.inc     the names of the headers of game/, for nasm
#   ${GK_GAME_CODE_DIR}/game_code.asm      includes listing.inc, the names and every listing
#   ${GK_GAME_CODE_DIR}/game_code.bin .map .lst   what nasm made of it
#   ${GK_GAME_CODE_DIR}/*_blocks.cpp, generated_blocks.cpp   the generated sources
#
# Sets GK_GAME_CODE_SOURCES (the generated sources) and the target gk_game_code. The
# Windows cross build cannot run gk-codegen: it takes the native build's generated sources
# (GK_GAME_CODE_DIR passed in).
include_guard(GLOBAL)

file(GLOB_RECURSE GK_LISTINGS CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
     ${CMAKE_SOURCE_DIR}/game/*.asm)
list(SORT GK_LISTINGS)
set(GK_GAME_CODE_SOURCES ${GK_GAME_CODE_DIR}/generated_blocks.cpp)
foreach(listing ${GK_LISTINGS})
  string(REGEX REPLACE "^game/" "" name "${listing}")
  string(REGEX REPLACE "\\.asm$" "" name "${name}")
  string(REPLACE "/" "_" name "${name}")
  list(APPEND GK_GAME_CODE_SOURCES ${GK_GAME_CODE_DIR}/${name}_blocks.cpp)
endforeach()

if(CMAKE_CROSSCOMPILING)
  set_source_files_properties(${GK_GAME_CODE_SOURCES} PROPERTIES GENERATED TRUE)
  return()
endif()

find_program(GK_NASM nasm REQUIRED)
file(GLOB_RECURSE GK_GAME_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.h)
list(SORT GK_GAME_HEADERS)
if(NOT GK_GAME_CODE_MANIFEST)
  set(GK_GAME_CODE_MANIFEST ${CMAKE_SOURCE_DIR}/game/code_manifest.txt)
endif()
set(listing_paths)
foreach(listing ${GK_LISTINGS})
  list(APPEND listing_paths ${CMAKE_SOURCE_DIR}/${listing})
endforeach()

# The one nasm source: a "; listing FILE" line before each listing tells gk-codegen which
# file a line of the list file comes from.
set(master "[map all ${GK_GAME_CODE_DIR}/game_code.map]\n%include \"game/listing.inc\"\n%include \"game_names.inc\"\n")
foreach(listing ${GK_LISTINGS})
  string(APPEND master "; listing ${listing}\n%include \"${listing}\"\n")
endforeach()
file(GENERATE OUTPUT ${GK_GAME_CODE_DIR}/game_code.asm CONTENT "${master}")

add_custom_command(
  OUTPUT ${GK_GAME_CODE_DIR}/game_names.inc
  COMMAND gk-codegen names ${GK_GAME_CODE_DIR}/game_names.inc
          --headers ${CMAKE_SOURCE_DIR}/cpu/cpu.h ${GK_GAME_HEADERS} --listings ${listing_paths}
  DEPENDS gk-codegen ${CMAKE_SOURCE_DIR}/cpu/cpu.h ${GK_GAME_HEADERS} ${listing_paths}
  COMMENT "gk-codegen names"
  VERBATIM)

set(code ${GK_GAME_CODE_DIR}/game_code)
add_custom_command(
  OUTPUT ${code}.bin ${code}.map ${code}.lst
  COMMAND ${GK_NASM} -f bin -I${CMAKE_SOURCE_DIR}/ -I${GK_GAME_CODE_DIR}/ -l ${code}.lst
          -o ${code}.bin ${code}.asm
  DEPENDS ${code}.asm ${GK_GAME_CODE_DIR}/game_names.inc ${CMAKE_SOURCE_DIR}/game/listing.inc
          ${listing_paths}
  COMMENT "nasm: the game's listings"
  VERBATIM)

add_custom_command(
  OUTPUT ${GK_GAME_CODE_SOURCES}
  COMMAND gk-codegen generate ${GK_GAME_CODE_DIR} ${code}.bin ${code}.map ${code}.lst
          ${GK_GAME_CODE_MANIFEST} --listings ${GK_LISTINGS}
  DEPENDS gk-codegen ${code}.bin ${code}.map ${code}.lst ${GK_GAME_CODE_MANIFEST}
  COMMENT "gk-codegen: the translated blocks"
  VERBATIM)
add_custom_target(gk_game_code DEPENDS ${GK_GAME_CODE_SOURCES})
