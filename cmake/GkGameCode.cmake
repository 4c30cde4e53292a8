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
#
#   gk_listing_code(<target> PREFIX <p> DIR <folder> MANIFEST <file> LISTINGS <files...>
#                   [SOURCES_VAR <var>])
#     Assembles the listings (paths relative to the source folder) with game/listing.inc and
#     the names into <folder>/game_code.bin (.map, .lst) and generates the blocks with the
#     symbol prefix <p>; <var> receives the generated sources; custom target <target>.
include_guard(GLOBAL)

# The generated file of each listing (as gk-codegen names them).
function(gk_listing_sources out dir)
  set(sources ${dir}/generated_blocks.cpp)
  foreach(listing ${ARGN})
    string(REGEX REPLACE "^game/" "" name "${listing}")
    string(REGEX REPLACE "\\.asm$" "" name "${name}")
    string(REPLACE "/" "_" name "${name}")
    list(APPEND sources ${dir}/${name}_blocks.cpp)
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE GK_LISTINGS CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}
     ${CMAKE_SOURCE_DIR}/game/*.asm)
list(SORT GK_LISTINGS)
gk_listing_sources(GK_GAME_CODE_SOURCES ${GK_GAME_CODE_DIR} ${GK_LISTINGS})

if(CMAKE_CROSSCOMPILING)
  set_source_files_properties(${GK_GAME_CODE_SOURCES} PROPERTIES GENERATED TRUE)
  return()
endif()

find_program(GK_NASM nasm REQUIRED)
file(GLOB_RECURSE GK_GAME_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.h)
list(SORT GK_GAME_HEADERS)

# gk_listing_assemble(<target> DIR <folder> LISTINGS <files...>): the assembly alone, into
# <folder>/game_code.bin (.map, .lst); custom target <target>.
function(gk_listing_assemble target)
  cmake_parse_arguments(L "" "DIR" "LISTINGS" ${ARGN})
  set(dir ${L_DIR})
  set(listing_paths)
  foreach(listing ${L_LISTINGS})
    list(APPEND listing_paths ${CMAKE_SOURCE_DIR}/${listing})
  endforeach()
  # The one nasm source: a "; listing FILE" line before each listing tells gk-codegen which
  # file a line of the list file comes from.
  set(master "[map all ${dir}/game_code.map]\n%include \"game/listing.inc\"\n%include \"game_names.inc\"\n")
  foreach(listing ${L_LISTINGS})
    string(APPEND master "; listing ${listing}\n%include \"${listing}\"\n")
  endforeach()
  file(GENERATE OUTPUT ${dir}/game_code.asm CONTENT "${master}")

  add_custom_command(
    OUTPUT ${dir}/game_names.inc
    COMMAND gk-codegen names ${dir}/game_names.inc
            --headers ${CMAKE_SOURCE_DIR}/cpu/cpu.h ${GK_GAME_HEADERS} --listings ${listing_paths}
    DEPENDS gk-codegen ${CMAKE_SOURCE_DIR}/cpu/cpu.h ${GK_GAME_HEADERS} ${listing_paths}
    COMMENT "gk-codegen names (${target})"
    VERBATIM)
  set(code ${dir}/game_code)
  add_custom_command(
    OUTPUT ${code}.bin ${code}.map ${code}.lst
    COMMAND ${GK_NASM} -f bin -I${CMAKE_SOURCE_DIR}/ -I${dir}/ -l ${code}.lst -o ${code}.bin
            ${code}.asm
    DEPENDS ${code}.asm ${dir}/game_names.inc ${CMAKE_SOURCE_DIR}/game/listing.inc
            ${listing_paths}
    COMMENT "nasm: the listings (${target})"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${code}.bin ${code}.map ${code}.lst)
endfunction()

function(gk_listing_code target)
  cmake_parse_arguments(L "" "PREFIX;DIR;MANIFEST;SOURCES_VAR" "LISTINGS" ${ARGN})
  set(dir ${L_DIR})
  gk_listing_assemble(${target}_assembly DIR ${dir} LISTINGS ${L_LISTINGS})
  set(code ${dir}/game_code)
  gk_listing_sources(sources ${dir} ${L_LISTINGS})
  add_custom_command(
    OUTPUT ${sources}
    COMMAND gk-codegen generate ${dir} ${code}.bin ${code}.map ${code}.lst ${L_MANIFEST}
            --listings ${L_LISTINGS} --prefix ${L_PREFIX}
    DEPENDS gk-codegen ${code}.bin ${code}.map ${code}.lst ${L_MANIFEST}
    COMMENT "gk-codegen: the translated blocks (${target})"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${sources})
  if(L_SOURCES_VAR)
    set(${L_SOURCES_VAR} ${sources} PARENT_SCOPE)
  endif()
endfunction()

if(NOT GK_GAME_CODE_MANIFEST)
  set(GK_GAME_CODE_MANIFEST ${CMAKE_SOURCE_DIR}/game/code_manifest.txt)
endif()
gk_listing_code(gk_game_code PREFIX game DIR ${GK_GAME_CODE_DIR}
                MANIFEST ${GK_GAME_CODE_MANIFEST} LISTINGS ${GK_LISTINGS})
