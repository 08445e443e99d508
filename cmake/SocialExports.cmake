# social_limit_exports(<target> NAMESPACES <namespace>...)
#
# Lets the shared library <target> export nothing outside the given C++
# namespaces. Hidden visibility already keeps our own unmarked code and the
# static helper libraries out of the dynamic symbol table, but vague-linkage
# symbols of third-party classes declared with default visibility (the vtable
# and typeinfo of SignOn::Error, say) would still be exported from every
# library that instantiates them. A linker version script drops those.
include_guard(GLOBAL)

function(social_limit_exports target)
    cmake_parse_arguments(ARG "" "" "NAMESPACES" ${ARGN})
    if(NOT ARG_NAMESPACES)
        message(FATAL_ERROR "social_limit_exports(${target}): no NAMESPACES given")
    endif()
    # Version scripts are an ELF linker feature (GNU ld, gold, lld, mold).
    if(NOT UNIX OR APPLE)
        return()
    endif()

    # Unquoted patterns in an extern "C++" block are globs over demangled
    # names; '?' stands for the blanks in "vtable for ..." and the like.
    set(patterns "")
    foreach(ns IN LISTS ARG_NAMESPACES)
        foreach(prefix "" "vtable?for?" "VTT?for?" "typeinfo?for?" "typeinfo?name?for?"
                       "non-virtual?thunk?to?" "virtual?thunk?to?")
            string(APPEND patterns "            ${prefix}${ns}::*;\n")
        endforeach()
    endforeach()

    set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}-exports.map)
    file(CONFIGURE OUTPUT ${map} CONTENT
"{
    global:
        extern \"C++\" {
${patterns}        };
    local: *;
};
")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()
