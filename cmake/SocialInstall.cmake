# social_install_library(<target> PACKAGE <name> HEADERS <h>... DESCRIPTION <text>
#                        [PLATFORM] [VERSION_HEADER]
#                        QT_COMPONENTS <c>... PKG_MODULES <VAR=module>...
#                        PACKAGES <Package=target>...)
#
# Installs a library the way a platform package ships it: the shared library,
# its public headers under include/<target>/, a CMake package <name> with the
# imported target SocialLink::<target>, and a pkg-config file <target>.pc.
#
# The library goes to the library directory, or with PLATFORM (the stand-ins
# for the platform's libraries) to its private folder, SOCIAL_PLATFORM_LIBDIR;
# either way its RUNPATH finds both folders relative to itself
# (social_install_rpath). VERSION_HEADER writes <target>_version.h, installed
# with the headers and reached as <Name>Version too: the version as macros
# <TARGET>_VERSION_MAJOR, _MINOR, _PATCH, _STRING and a number to compare,
# <TARGET>_VERSION.
#
# PKG_MODULES names the pkg-config modules the public headers need, each as the
# variable prefix the library was built with (it links PkgConfig::<VAR>) and
# the module name. PACKAGES names the libraries of ours that the public headers
# need, each as its CMake package and target name. Both the CMake package and the .pc file locate their
# installed files relative to themselves, so that `cmake --install --prefix`
# and DESTDIR staging give a working tree.
#
# social_install_rpath(<target> <destination>)
#
# Gives <target>, installed to <destination> (relative to the prefix, as the
# GNUInstallDirs variables are), the RUNPATH by which it finds our libraries
# wherever the prefix is: $ORIGIN/<path to SOCIAL_PLATFORM_LIBDIR> and
# $ORIGIN/<path to the library directory>. Every installed program, library
# and plug-in that links a library of ours calls it with its destination; the
# others have no RUNPATH (CMake removes the build tree's when installing).
include(${CMAKE_CURRENT_LIST_DIR}/SocialExports.cmake)
include(GNUInstallDirs)

# The platform's stand-in libraries: a folder of their own, off the linker's
# search path, which only what is ours finds through its RUNPATH.
set(SOCIAL_PLATFORM_LIBDIR ${CMAKE_INSTALL_LIBDIR}/sociallink)

# <var>: the RUNPATH entries for a file installed to <destination>.
function(social_rpath_for var destination)
    set(entries "")
    foreach(dir ${SOCIAL_PLATFORM_LIBDIR} ${CMAKE_INSTALL_LIBDIR})
        # Both as absolute paths under the configured prefix; the path between
        # them does not depend on the prefix when both are relative to it.
        foreach(path dir destination)
            if(IS_ABSOLUTE "${${path}}")
                set(full_${path} "${${path}}")
            else()
                set(full_${path} "${CMAKE_INSTALL_PREFIX}/${${path}}")
            endif()
        endforeach()
        file(RELATIVE_PATH up "${full_destination}" "${full_dir}")
        if(up STREQUAL "")
            list(APPEND entries "$ORIGIN")
        else()
            list(APPEND entries "$ORIGIN/${up}")
        endif()
    endforeach()
    set(${var} "${entries}" PARENT_SCOPE)
endfunction()

function(social_install_rpath target destination)
    social_rpath_for(rpath ${destination})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
endfunction()

function(social_install_library target)
    cmake_parse_arguments(ARG "PLATFORM;VERSION_HEADER" "PACKAGE;DESCRIPTION"
        "HEADERS;QT_COMPONENTS;PKG_MODULES;PACKAGES" ${ARGN})
    if(NOT ARG_PACKAGE)
        message(FATAL_ERROR "social_install_library(${target}): PACKAGE is required")
    endif()

    if(ARG_PLATFORM)
        set(libdir ${SOCIAL_PLATFORM_LIBDIR})
    else()
        set(libdir ${CMAKE_INSTALL_LIBDIR})
    endif()
    social_install_rpath(${target} ${libdir})
    if(ARG_VERSION_HEADER)
        social_write_version_header(${target} ${ARG_PACKAGE} version_header)
        list(APPEND ARG_HEADERS ${version_header})
    endif()

    set(includedir ${CMAKE_INSTALL_INCLUDEDIR}/${target})
    install(TARGETS ${target} EXPORT ${ARG_PACKAGE}Targets
        LIBRARY DESTINATION ${libdir}
        ARCHIVE DESTINATION ${libdir}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${includedir})
    install(FILES ${ARG_HEADERS} DESTINATION ${includedir})
    # The headers as absolute paths, for what documents or checks them (docs/).
    set(installed "")
    foreach(header IN LISTS ARG_HEADERS)
        get_filename_component(header ${header} ABSOLUTE)
        list(APPEND installed ${header})
    endforeach()
    set_property(TARGET ${target} PROPERTY SOCIAL_INSTALLED_HEADERS ${installed})

    # A CamelCase forwarding header for each exported class and enumeration
    # namespace, as libaccounts-qt ships them: #include <TwFactoryMeego>.
    set(forwarding "")
    foreach(header IN LISTS ARG_HEADERS)
        file(STRINGS ${header} declarations REGEX "^(class [A-Z]+_EXPORT [A-Za-z]+|namespace [A-Za-z]+ {)")
        file(STRINGS ${header} exportsNamespace REGEX "Q_NAMESPACE_EXPORT")
        foreach(declaration IN LISTS declarations)
            if(declaration MATCHES "^class [A-Z]+_EXPORT ([A-Za-z]+)")
                set(name ${CMAKE_MATCH_1})
            elseif(exportsNamespace AND declaration MATCHES "^namespace ([A-Za-z]+) {")
                set(name ${CMAKE_MATCH_1})
            else()
                continue()
            endif()
            get_filename_component(file ${header} NAME)
            file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/forwarding/${name} "#include \"${file}\"\n")
            list(APPEND forwarding ${CMAKE_CURRENT_BINARY_DIR}/forwarding/${name})
        endforeach()
    endforeach()
    # The version header's, as Qt's <QtCoreVersion>: #include <TwLinkVersion>.
    if(ARG_VERSION_HEADER)
        get_filename_component(file ${version_header} NAME)
        file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/forwarding/${ARG_PACKAGE}Version "#include \"${file}\"\n")
        list(APPEND forwarding ${CMAKE_CURRENT_BINARY_DIR}/forwarding/${ARG_PACKAGE}Version)
    endif()
    install(FILES ${forwarding} DESTINATION ${includedir})

    set(configdir ${CMAKE_INSTALL_LIBDIR}/cmake/${ARG_PACKAGE})
    install(EXPORT ${ARG_PACKAGE}Targets NAMESPACE SocialLink:: DESTINATION ${configdir})

    # What the consumer needs before it can use the imported target.
    set(SOCIAL_QT_COMPONENTS "${ARG_QT_COMPONENTS}")
    set(SOCIAL_PKG_DEPENDENCIES "")
    set(pc_requires "")
    if(ARG_PKG_MODULES)
        string(APPEND SOCIAL_PKG_DEPENDENCIES "find_dependency(PkgConfig)\n")
    endif()
    foreach(entry IN LISTS ARG_PKG_MODULES)
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 0 var)
        list(GET pair 1 module)
        string(APPEND SOCIAL_PKG_DEPENDENCIES
            "if(NOT TARGET PkgConfig::${var})\n"
            "    pkg_check_modules(${var} REQUIRED IMPORTED_TARGET ${module})\n"
            "endif()\n")
        string(APPEND pc_requires " ${module}")
    endforeach()
    foreach(entry IN LISTS ARG_PACKAGES)
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 0 package)
        list(GET pair 1 module)
        string(APPEND SOCIAL_PKG_DEPENDENCIES "find_dependency(${package})\n")
        string(APPEND pc_requires " ${module}")
    endforeach()
    foreach(component IN LISTS ARG_QT_COMPONENTS)
        string(APPEND pc_requires " Qt5${component}")
    endforeach()
    set(SOCIAL_PACKAGE ${ARG_PACKAGE})

    configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/SocialLibraryConfig.cmake.in
        ${CMAKE_CURRENT_BINARY_DIR}/${ARG_PACKAGE}Config.cmake
        INSTALL_DESTINATION ${configdir})
    write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${ARG_PACKAGE}ConfigVersion.cmake
        COMPATIBILITY SameMajorVersion)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${ARG_PACKAGE}Config.cmake
                  ${CMAKE_CURRENT_BINARY_DIR}/${ARG_PACKAGE}ConfigVersion.cmake
            DESTINATION ${configdir})

    # The .pc file finds the prefix from its own location (pkg-config's
    # ${pcfiledir}) rather than carrying the configure-time prefix, which
    # `cmake --install --prefix` does not rewrite. An absolute library
    # directory does not move with the prefix, so then nothing is relative.
    set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
        set(PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    else()
        file(RELATIVE_PATH up "/${pcdir}" "/")
        string(REGEX REPLACE "/$" "" up "${up}")
        set(PC_PREFIX "\${pcfiledir}/${up}")
    endif()
    foreach(kind libdir CMAKE_INSTALL_INCLUDEDIR)
        string(REGEX REPLACE "^CMAKE_INSTALL_" "" name ${kind})
        string(TOUPPER ${name} name)
        if(IS_ABSOLUTE "${${kind}}")
            set(PC_${name} "${${kind}}")
        else()
            set(PC_${name} "\${prefix}/${${kind}}")
        endif()
    endforeach()
    get_target_property(PC_LIBNAME ${target} OUTPUT_NAME)
    if(NOT PC_LIBNAME)
        set(PC_LIBNAME ${target})
    endif()
    set(PC_NAME ${target})
    set(PC_DESCRIPTION "${ARG_DESCRIPTION}")
    set(PC_REQUIRES "${pc_requires}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc DESTINATION ${pcdir})
endfunction()
