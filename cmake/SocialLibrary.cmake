# social_add_library(<target> HEADERS <public header>... SOURCES <source>...)
#
# A shared library of this project: its public headers and the generated export
# header <target>_export.h (macro <TARGET>_EXPORT), the alias SocialLink::<target>,
# the project's version as VERSION and SOVERSION, and its source and build
# directories on the include path of whatever builds against it in this tree.
# Sets <target>_PUBLIC_HEADERS (the headers given and the export header), what
# social_install_library installs.
#
# social_write_version_header(<target> <package> <var>)
#
# Writes <target>_version.h into the current build directory, with the
# project's version as the macros <TARGET>_VERSION_MAJOR, _MINOR, _PATCH,
# _STRING, the number <TARGET>_VERSION and <TARGET>_VERSION_CHECK(major,
# minor, patch) to compare it with; <package>Version is its CamelCase name in
# the documentation. Sets <var> to its path. The build tree includes the
# directory already (social_add_library, and the integration libraries).
include_guard(GLOBAL)

function(social_write_version_header target package var)
    string(TOUPPER ${target} SOCIAL_VERSION_PREFIX)
    set(SOCIAL_VERSION_TARGET ${target})
    set(SOCIAL_VERSION_FILE ${target}_version.h)
    set(SOCIAL_VERSION_CAMEL ${package}Version)
    set(header ${CMAKE_CURRENT_BINARY_DIR}/${SOCIAL_VERSION_FILE})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.h.in ${header} @ONLY)
    set(${var} ${header} PARENT_SCOPE)
endfunction()

function(social_add_library target)
    cmake_parse_arguments(ARG "" "" "HEADERS;SOURCES" ${ARGN})
    string(TOUPPER ${target} base)
    set(headers ${ARG_HEADERS} ${CMAKE_CURRENT_BINARY_DIR}/${target}_export.h)
    add_library(${target} SHARED ${headers} ${ARG_SOURCES})
    add_library(SocialLink::${target} ALIAS ${target})
    generate_export_header(${target} BASE_NAME ${base})
    set_target_properties(${target} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}
        EXPORT_NAME ${target}
    )
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
        $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}>
    )
    set(${target}_PUBLIC_HEADERS ${headers} PARENT_SCOPE)
endfunction()
