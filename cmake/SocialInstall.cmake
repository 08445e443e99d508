# social_install_library(<target> PACKAGE <name> HEADERS <h>... DESCRIPTION <text>
#                        QT_COMPONENTS <c>... PKG_MODULES <VAR=module>...
#                        PACKAGES <Package=target>...)
#
# Installs a library the way a platform package ships it: the shared library,
# its public headers under include/<target>/, a CMake package <name> with the
# imported target SocialLink::<target>, and a pkg-config file <target>.pc.
#
# PKG_MODULES names the pkg-config modules the public headers need, each as the
# variable prefix the library was built with (it links PkgConfig::<VAR>) and
# the module name. PACKAGES names the libraries of ours that the public headers
# need, each as its CMake package and target name. Both the CMake package and the .pc file locate their
# installed files relative to themselves, so that `cmake --install --prefix`
# and DESTDIR staging give a working tree.
include(${CMAKE_CURRENT_LIST_DIR}/SocialExports.cmake)

function(social_install_library target)
    cmake_parse_arguments(ARG "" "PACKAGE;DESCRIPTION" "HEADERS;QT_COMPONENTS;PKG_MODULES;PACKAGES" ${ARGN})
    if(NOT ARG_PACKAGE)
        message(FATAL_ERROR "social_install_library(${target}): PACKAGE is required")
    endif()

    set(includedir ${CMAKE_INSTALL_INCLUDEDIR}/${target})
    install(TARGETS ${target} EXPORT ${ARG_PACKAGE}Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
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
    foreach(kind LIBDIR INCLUDEDIR)
        if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
            set(PC_${kind} "${CMAKE_INSTALL_${kind}}")
        else()
            set(PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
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
