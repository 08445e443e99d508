# social_install_library(<target> PACKAGE <name> HEADERS <h>... DESCRIPTION <text>
#                        QT_COMPONENTS <c>... PKG_MODULES <VAR=module>...)
#
# Installs a library the way a platform package ships it: the shared library,
# its public headers under include/<target>/, a CMake package <name> with the
# imported target SocialLink::<target>, and a pkg-config file <target>.pc.
function(social_install_library target)
    cmake_parse_arguments(ARG "" "PACKAGE;DESCRIPTION" "HEADERS;QT_COMPONENTS;PKG_MODULES" ${ARGN})

    install(TARGETS ${target} EXPORT ${ARG_PACKAGE}Targets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${target})
    install(FILES ${ARG_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${target})

    set(configdir ${CMAKE_INSTALL_LIBDIR}/cmake/${ARG_PACKAGE})
    install(EXPORT ${ARG_PACKAGE}Targets NAMESPACE SocialLink:: DESTINATION ${configdir})

    # What the consumer needs before it can use the imported target.
    set(SOCIAL_QT_COMPONENTS "${ARG_QT_COMPONENTS}")
    set(SOCIAL_PKG_DEPENDENCIES "")
    set(pc_requires "")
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

    set(PC_NAME ${target})
    set(PC_DESCRIPTION "${ARG_DESCRIPTION}")
    set(PC_REQUIRES "${pc_requires}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}.pc
            DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
