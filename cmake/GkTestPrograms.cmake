# Test programs: nasm sources turned into synthetic game folders for end-to-end tests, built
# with the test tooling of tools/packers (mz-build, sqz-pack, gk-pack). Everything here is
# made from our own sources; no game file is ever involved.
#
# Conventions for a test program
# - One nasm source, assembled with "nasm -f bin" and org 0 (nasm's default). The output is
#   the MZ load module: the boot loader copies it to segment 0110h (linear 1100h), so offset
#   0 of the source is 0110:0000 and a label's value is its offset in that segment.
# - The include path holds tests/asm/ (dos.inc: dos_setup_segments, dos_print, dos_write,
#   dos_exit, dos_string; sound_blaster.inc: the DSP ports, sb_reset, sb_write,
#   sb_single_block) and the source's own folder.
# - Entry: the label `start` unless ENTRY says otherwise. At entry CS = 0110h (plus the entry
#   segment), DS = ES = 0100h (the program segment prefix, command tail empty), SS:SP as
#   below, FLAGS = 0202h. Use dos_setup_segments to address data in the code segment.
# - Stack: 0000:FFFE relative to the load segment (the top of the program's own 64 KB
#   segment, SS = 0110h) unless STACK says otherwise.
# - No relocations unless RELOCS lists them; each names a word of the module (a label
#   relative to the load segment) to which the loader adds 0110h.
# - ENTRY, STACK and RELOCS take [SEG:]OFF where each part is a label of the source or a hex
#   number (5h, 0x5 or 5); segments are relative to the load segment.
#
# Functions
#   gk_nasm_binary(<target> <src.asm> [OUTPUT <file>] [MAP <file>] [DEFINES <NAME=VALUE>...])
#     Assembles <src.asm> into OUTPUT (default ${CMAKE_CURRENT_BINARY_DIR}/<target>.bin) and a
#     nasm symbol map MAP (default OUTPUT with .map); custom target <target>.
#
#   gk_test_game(<name> ASM <src.asm> [FILES <data files...>] [METHOD huffman|lzw]
#                [CODES boot|game] [PACK] [ENTRY <[SEG:]OFF>] [STACK <SEG:OFF>]
#                [RELOCS <[SEG:]OFF>...] [DEFINES <NAME=VALUE>...]
#                [MZ_ARGS <mz-build options...>] [PACKER_ARGS <sqz-pack options...>])
#     Builds the folder ${CMAKE_CURRENT_BINARY_DIR}/<name>/ holding GRKL.SQZ (the program as
#     an MZ executable, packed with METHOD, default huffman; lzw uses the boot loader's
#     codes unless CODES game, and one clear code half-way) and copies of FILES (by base name).
#     With PACK also ${CMAKE_CURRENT_BINARY_DIR}/<name>.pack, a resource pack of GRKL.SQZ and
#     FILES. The unpacked executable is kept as ${CMAKE_CURRENT_BINARY_DIR}/<name>.build/GRKL.EXE.
#     Target: gk_game_<name> (names are global: prefix them with your area, e.g. dos_print).
#     Sets <name>_GAME_DIR, <name>_GAME_PACK and <name>_GAME_EXE in the caller's scope.
#
#   gk_use_test_game(<executable target> <name>...)
#     Makes the target depend on the games and defines, for each (NAME = <name> upper-cased,
#     other characters than letters and digits as _):
#       GK_TEST_GAME_<NAME>_DIR  "…/<name>"        (the game folder, no trailing slash)
#       GK_TEST_GAME_<NAME>_EXE  "…/<name>.build/GRKL.EXE"
#       GK_TEST_GAME_<NAME>_PACK "…/<name>.pack"  (only with PACK)
#
#   gk_packed_file(<output> <input> [METHOD huffman|lzw] [CODES boot|game] [PACKER_ARGS ...])
#     Packs a data file into the GRKL.SQZ container (for FILES of a test game; the game's own
#     loader uses CODES game). Add <output> to a target's sources or to FILES to build it.
#
# Example (tests/dos/CMakeLists.txt):
#   gk_test_game(dos_hello ASM hello.asm FILES ${CMAKE_CURRENT_SOURCE_DIR}/LEVEL1.DAT PACK)
#   gk_add_test(dos_hello_test SOURCES dos_hello_test.cpp LABELS e2e)
#   gk_use_test_game(dos_hello_test dos_hello)
#   // in C++: headless.game_dir = GK_TEST_GAME_DOS_HELLO_DIR;

include_guard(GLOBAL)
find_program(GK_NASM nasm REQUIRED)

function(gk_nasm_binary target src)
  cmake_parse_arguments(N "" "OUTPUT;MAP" "DEFINES" ${ARGN})
  get_filename_component(src "${src}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(src_dir "${src}" DIRECTORY)
  if(NOT N_OUTPUT)
    set(N_OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}.bin)
  endif()
  get_filename_component(N_OUTPUT "${N_OUTPUT}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT N_MAP)
    string(REGEX REPLACE "\\.[^./]*$" "" stem "${N_OUTPUT}")
    set(N_MAP ${stem}.map)
  endif()
  # nasm writes the symbol map when the source carries a map directive: a generated file
  # included before the source supplies it.
  set(pre ${CMAKE_CURRENT_BINARY_DIR}/${target}.map.inc)
  file(GENERATE OUTPUT ${pre} CONTENT "[map symbols ${N_MAP}]\n")
  set(defines)
  foreach(define ${N_DEFINES})
    list(APPEND defines -D${define})
  endforeach()
  set(flags -f bin -I${CMAKE_SOURCE_DIR}/tests/asm/ -I${src_dir}/ -P${pre} ${defines})
  # The dependency list comes from a preprocessing run of its own: nasm 2.16 leaves the
  # included files out of the list it writes while assembling.
  # nasm creates no folders; Ninja makes the output's folder, the Makefile generators do not.
  get_filename_component(output_dir "${N_OUTPUT}" DIRECTORY)
  get_filename_component(map_dir "${N_MAP}" DIRECTORY)
  add_custom_command(
    OUTPUT ${N_OUTPUT} ${N_MAP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir} ${map_dir}
    COMMAND ${GK_NASM} ${flags} -M -MF ${N_OUTPUT}.d -MT ${N_OUTPUT} ${src}
    COMMAND ${GK_NASM} ${flags} -o ${N_OUTPUT} ${src}
    DEPENDS ${src} ${pre}
    DEPFILE ${N_OUTPUT}.d
    COMMENT "nasm ${src}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${N_OUTPUT} ${N_MAP})
endfunction()

function(gk_packed_file output input)
  cmake_parse_arguments(P "" "METHOD;CODES" "PACKER_ARGS" ${ARGN})
  if(NOT P_METHOD)
    set(P_METHOD huffman)
  endif()
  if(NOT P_CODES)
    set(P_CODES boot)
  endif()
  get_filename_component(input "${input}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(output "${output}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  get_filename_component(output_dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND sqz-pack --method ${P_METHOD} --codes ${P_CODES} ${P_PACKER_ARGS} ${input} ${output}
    DEPENDS ${input} sqz-pack
    COMMENT "sqz-pack ${output}"
    VERBATIM)
endfunction()

function(gk_test_game name)
  cmake_parse_arguments(G "PACK" "ASM;METHOD;CODES;ENTRY;STACK"
                        "FILES;RELOCS;DEFINES;MZ_ARGS;PACKER_ARGS" ${ARGN})
  if(NOT G_ASM)
    message(FATAL_ERROR "gk_test_game(${name}): ASM is required")
  endif()
  if(NOT G_ENTRY)
    set(G_ENTRY start)
  endif()
  if(NOT G_STACK)
    set(G_STACK 0:FFFE)
  endif()
  set(game_dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(work_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}.build)
  set(module ${work_dir}/module.bin)
  set(map ${work_dir}/module.map)
  set(exe ${work_dir}/GRKL.EXE)
  set(sqz ${game_dir}/GRKL.SQZ)

  gk_nasm_binary(gk_game_${name}_module ${G_ASM} OUTPUT ${module} MAP ${map}
                 DEFINES ${G_DEFINES})

  set(reloc_args)
  foreach(reloc ${G_RELOCS})
    list(APPEND reloc_args --reloc ${reloc})
  endforeach()
  add_custom_command(
    OUTPUT ${exe}
    COMMAND mz-build --map ${map} --entry ${G_ENTRY} --stack ${G_STACK} ${reloc_args}
            ${G_MZ_ARGS} ${module} ${exe}
    DEPENDS ${module} ${map} mz-build
    COMMENT "mz-build ${exe}"
    VERBATIM)
  gk_packed_file(${sqz} ${exe} METHOD ${G_METHOD} CODES ${G_CODES} PACKER_ARGS ${G_PACKER_ARGS})

  set(outputs ${sqz})
  set(pack_inputs ${sqz})
  foreach(file ${G_FILES})
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(base "${file}" NAME)
    add_custom_command(
      OUTPUT ${game_dir}/${base}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${game_dir}/${base}
      DEPENDS ${file} ${sqz}
      VERBATIM)
    list(APPEND outputs ${game_dir}/${base})
    list(APPEND pack_inputs ${file})
  endforeach()

  set(pack "")
  if(G_PACK)
    set(pack ${CMAKE_CURRENT_BINARY_DIR}/${name}.pack)
    add_custom_command(
      OUTPUT ${pack}
      COMMAND gk-pack ${pack} ${pack_inputs}
      DEPENDS ${pack_inputs} gk-pack
      COMMENT "gk-pack ${pack}"
      VERBATIM)
    list(APPEND outputs ${pack})
  endif()

  add_custom_target(gk_game_${name} ALL DEPENDS ${outputs})
  set_target_properties(gk_game_${name} PROPERTIES GK_GAME_DIR "${game_dir}"
                        GK_GAME_PACK "${pack}" GK_GAME_EXE "${exe}")
  set(${name}_GAME_DIR "${game_dir}" PARENT_SCOPE)
  set(${name}_GAME_PACK "${pack}" PARENT_SCOPE)
  set(${name}_GAME_EXE "${exe}" PARENT_SCOPE)
endfunction()

function(gk_use_test_game target)
  foreach(game ${ARGN})
    add_dependencies(${target} gk_game_${game})
    get_target_property(dir gk_game_${game} GK_GAME_DIR)
    get_target_property(pack gk_game_${game} GK_GAME_PACK)
    get_target_property(exe gk_game_${game} GK_GAME_EXE)
    string(TOUPPER "${game}" macro)
    string(MAKE_C_IDENTIFIER "${macro}" macro)
    target_compile_definitions(${target} PRIVATE GK_TEST_GAME_${macro}_DIR="${dir}"
                               GK_TEST_GAME_${macro}_EXE="${exe}")
    if(pack)
      target_compile_definitions(${target} PRIVATE GK_TEST_GAME_${macro}_PACK="${pack}")
    endif()
  endforeach()
endfunction()
