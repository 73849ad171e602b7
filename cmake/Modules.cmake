# Helpers that keep each folder's CMakeLists.txt to a few lines.

set(TAMBLERN_WARNINGS -Wall -Wextra -Wpedantic)

function(tamblern_apply_options target)
  target_compile_options(${target} PRIVATE ${TAMBLERN_WARNINGS})
  if(TAMBLERN_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, in name order.
function(tamblern_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tamblern_module(NAME engine_core LAYER engine SOURCES ... DEPS ...)
# One static library per folder; LAYER engine or framework collects it into
# tamblern_engine or tamblern_framework. Includes are rooted at the repository,
# so code includes "engine/core/Node.h" or "src/bignum/CBigInteger.h".
function(tamblern_module)
  cmake_parse_arguments(M "" "NAME;LAYER" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(${M_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  tamblern_apply_options(${M_NAME})
  if(TAMBLERN_SANITIZE)
    target_link_options(${M_NAME} INTERFACE -fsanitize=address,undefined)
  endif()
  set_property(GLOBAL APPEND PROPERTY TAMBLERN_${M_LAYER}_MODULES ${M_NAME})
endfunction()

# tamblern_test(NAME test_engine_core SOURCES ... DEPS ...)
function(tamblern_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${T_NAME} PRIVATE
    TAMBLERN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TAMBLERN_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TAMBLERN_DEFAULT_FONT="${TAMBLERN_DEFAULT_FONT}")
  tamblern_apply_options(${T_NAME})
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} PROPERTIES TIMEOUT 300)
endfunction()

# tamblern_bench(NAME bench_bignum SOURCES ... DEPS ...)
function(tamblern_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark)
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${B_NAME} PRIVATE TAMBLERN_DEFAULT_FONT="${TAMBLERN_DEFAULT_FONT}")
  tamblern_apply_options(${B_NAME})
endfunction()
