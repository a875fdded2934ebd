# bantrel_fuzz_target(<name> <source> LIBRARIES <libs...> [DICTIONARY <file>])
#
# A fuzz target `fuzz_<name>` defining LLVMFuzzerTestOneInput, with its seed
# corpus in fuzz/corpus/<name>/ of the calling folder. With BANTREL_FUZZ it links
# libFuzzer; otherwise a main() that feeds it each corpus file once, so the
# corpus replays as an ordinary test (`fuzz.<name>`) with any compiler.
# scripts/fuzz.sh reads the list of targets from fuzz_targets.txt in the
# build folder, with the libFuzzer dictionary (tokens of the format) when
# one is named.
set_property(GLOBAL PROPERTY BANTREL_FUZZ_TARGETS "")
# Tokens of JSON for the targets that read it.
set(BANTREL_JSON_FUZZ_DICTIONARY ${CMAKE_CURRENT_LIST_DIR}/json.dict)

function(bantrel_fuzz_target name source)
  cmake_parse_arguments(ARG "" "DICTIONARY" "LIBRARIES" ${ARGN})
  if(NOT (BANTREL_BUILD_TESTS OR BANTREL_FUZZ))
    return()
  endif()
  set(target fuzz_${name})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${name} has no seed corpus at ${corpus}")
  endif()
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} bantrel::fuzz_support)
  if(BANTREL_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${target} PRIVATE bantrel::fuzz_replay)
  endif()
  if(BANTREL_BUILD_TESTS)
    # -runs=0: libFuzzer only replays the corpus; the replay main ignores it.
    add_test(NAME fuzz.${name} COMMAND ${target} -runs=0 ${corpus})
  endif()
  set(dictionary -)
  if(ARG_DICTIONARY)
    set(dictionary ${ARG_DICTIONARY})
  endif()
  set_property(GLOBAL APPEND PROPERTY BANTREL_FUZZ_TARGETS
    "${name} $<TARGET_FILE:${target}> ${corpus} ${dictionary}")
endfunction()

# Called once all folders are added.
function(bantrel_write_fuzz_target_list)
  get_property(targets GLOBAL PROPERTY BANTREL_FUZZ_TARGETS)
  list(JOIN targets "\n" lines)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_targets.txt CONTENT "${lines}\n")
endfunction()
