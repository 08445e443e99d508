# cmake -DBINARY_DIR=<build>/tests -P nothing_from_tests.cmake
# Nothing under tests/ has an install rule, so a prefix gets the same files whether the tests were built
# or not. CMake writes each folder's install rules, as file(INSTALL ...), into its cmake_install.cmake,
# which includes those of its subfolders. Only the folders reached from tests/ that way count: a build
# tree may keep the files of folders that have since moved away.
set(pending ${BINARY_DIR}/cmake_install.cmake)
if(NOT EXISTS ${pending})
    message(FATAL_ERROR "no cmake_install.cmake in ${BINARY_DIR}")
endif()
while(pending)
    list(POP_FRONT pending script)
    file(STRINGS ${script} rules REGEX "file\\(INSTALL ")
    foreach(rule IN LISTS rules)
        message(SEND_ERROR "${script} installs: ${rule}")
    endforeach()
    file(STRINGS ${script} includes REGEX "include\\(\"[^\"]*/cmake_install\\.cmake\"\\)")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE ".*include\\(\"([^\"]*)\"\\).*" "\\1" child "${line}")
        list(APPEND pending ${child})
    endforeach()
endwhile()
