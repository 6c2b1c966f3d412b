# Fuzzers beside the parsers they exercise. The main build uses g++, which
# has no libFuzzer, so clang++ builds each fuzzer straight from the sources
# it needs; the ctest entry runs it for a bounded time on its seed corpus.
# Without clang++ no fuzzer is built.
find_program(VYN_CLANGXX NAMES clang++)

# vyn_fuzzer(name CORPUS folder SOURCES file... [DEPENDS header...]
#            [RUN_ARGS libfuzzer-flag...])
# New inputs go to a corpus in the build folder; the committed seeds in
# `folder` (beside the calling CMakeLists.txt) are only read.
function(vyn_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPENDS;RUN_ARGS" ${ARGN})
  set(fuzzer ${CMAKE_BINARY_DIR}/bin/${name})
  add_custom_command(
    OUTPUT ${fuzzer}
    COMMAND ${VYN_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=undefined -Wall -Wextra -Wpedantic -Wshadow -Werror
            -Wno-unused-parameter -I${PROJECT_SOURCE_DIR} ${ARG_SOURCES} -o ${fuzzer}
    DEPENDS ${ARG_SOURCES} ${ARG_DEPENDS}
    COMMENT "Building ${name} with clang++"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${fuzzer})

  set(work_corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${work_corpus})
  add_test(NAME ${name}
           COMMAND ${fuzzer} -rss_limit_mb=2048 ${ARG_RUN_ARGS}
                   ${work_corpus} ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()
