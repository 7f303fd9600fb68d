# SPDX-License-Identifier: MIT
#
# Each folder of the source tree is one library, and a library sees only its
# own headers and those of the libraries it links: its folder is offered
# under its own include root in the build tree (a link to the folder, at the
# same relative path), and that root is what the library passes on. An
# include of a layer above, which the library does not link, is then not
# found and the build fails.

# felimetro_include_root(<target> <out-var>)
#   Makes the include root of the calling folder's library and returns it.
function(felimetro_include_root target out)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${rel})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${rel} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# felimetro_library(<target> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
#   One static library from the .cpp files of the calling folder. Several
#   modules of a folder are written side by side, so the sources are globbed.
#   DEPS are seen by the library and by whoever links it; PRIVATE_DEPS by the
#   library's own sources alone (what only its .cpp files include, such as
#   the generated settings).
function(felimetro_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  felimetro_include_root(${target} root)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    if(ARG_PRIVATE_DEPS)
      message(FATAL_ERROR "${target} has no sources of its own for PRIVATE_DEPS")
    endif()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# felimetro_test(<target> [DEPS <targets>...])
#   One GoogleTest program from the .cpp files of the calling tests folder,
#   registered with CTest test by test. It sees the headers of what it links
#   and the tests' own helpers.
function(felimetro_test target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} holds no test")
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    FELIMETRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FELIMETRO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${target}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
