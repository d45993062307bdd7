# sart_library(NAME [DEPS ...]): a static library of every .cpp (and .c) in the calling folder.
function(sart_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT _src AND NOT ARG_EXTRA)
    # A folder whose sources are still to come: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_BINARY_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${_src} ${ARG_EXTRA})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# sart_test(NAME [LIBS ...]): one GoogleTest executable of every .cpp in the calling folder.
function(sart_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    SART_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SART_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Tests run the built programs too.
  foreach(prog sartcheck sartconv)
    if(TARGET ${prog})
      add_dependencies(${name} ${prog})
    endif()
  endforeach()
  # The editor writes its hot-key and personal files under the documents folder: tests keep
  # them in the build tree, not in the user's home.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
    "SART_SOURCE_DIR=${CMAKE_SOURCE_DIR};SART_BINARY_DIR=${CMAKE_BINARY_DIR};XDG_DOCUMENTS_DIR=${CMAKE_BINARY_DIR}/test-documents")
endfunction()
