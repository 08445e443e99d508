# cmake -DBINARY_DIR=<build>/tests -P nothing_from_tests.cmake
# Nothing under tests/ has an install rule, so a prefix gets the same files whether the tests were built
# or not. CMake writes each folder's install rules, as file(INSTALL ...), into its cmake_install.cmake.
file(GLOB_RECURSE scripts ${BINARY_DIR}/cmake_install.cmake)
if(NOT scripts)
    message(FATAL_ERROR "no cmake_install.cmake under ${BINARY_DIR}")
endif()
foreach(script IN LISTS scripts)
    file(STRINGS ${script} rules REGEX "file\\(INSTALL ")
    foreach(rule IN LISTS rules)
        message(SEND_ERROR "${script} installs: ${rule}")
    endforeach()
endforeach()
