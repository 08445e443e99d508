# social_add_dbus_adaptor(<sources-var> <interface.xml> <basename> [CLASS <name>])
#
# Generates the bus adaptor <basename>.{h,cpp} for an interface description.
# Unlike qt5_add_dbus_adaptor, no parent class is given to the generator, so
# the adaptor forwards each call to its parent object by name with
# QMetaObject::invokeMethod: the member it reaches may be a slot or a signal.
# The class is named after the interface unless CLASS names it: two interfaces
# whose names end alike would otherwise give one program two classes of the
# same name.
include_guard(GLOBAL)

function(social_add_dbus_adaptor sources xml basename)
    cmake_parse_arguments(ARG "" "CLASS" "" ${ARGN})
    set(class_option "")
    if(ARG_CLASS)
        set(class_option -c ${ARG_CLASS})
    endif()
    get_filename_component(infile ${xml} ABSOLUTE)
    set(header ${CMAKE_CURRENT_BINARY_DIR}/${basename}.h)
    set(impl ${CMAKE_CURRENT_BINARY_DIR}/${basename}.cpp)
    set(moc ${CMAKE_CURRENT_BINARY_DIR}/${basename}.moc)
    add_custom_command(OUTPUT ${impl} ${header}
        COMMAND Qt5::qdbusxml2cpp -m ${class_option} -a ${basename} ${infile}
        DEPENDS ${infile} VERBATIM)
    qt5_generate_moc(${header} ${moc})
    set_source_files_properties(${impl} ${header} PROPERTIES SKIP_AUTOMOC TRUE SKIP_AUTOUIC TRUE)
    set_property(SOURCE ${impl} APPEND PROPERTY OBJECT_DEPENDS ${moc})
    set(${sources} ${${sources}} ${impl} ${header} ${moc} PARENT_SCOPE)
endfunction()

# social_add_entry_services(<sources-var> <xml-var> <row>...)
#
# The entry services of a library: each <row> is "<interface> <MessageObject>
# <adaptor basename>". Adds to <sources-var> the generated adaptor and the
# message object's meego/<messageobject>.{h,cpp}, and to <xml-var> the
# interface description under dbus/, which the library installs.
function(social_add_entry_services sources xmls)
    set(dbusdir ${PROJECT_SOURCE_DIR}/dbus)
    set(added_sources "")
    set(added_xmls "")
    foreach(row IN LISTS ARGN)
        string(REGEX REPLACE " +" ";" row "${row}")
        list(GET row 0 interface)
        list(GET row 1 message)
        list(GET row 2 adaptor)
        string(TOLOWER ${message} header)
        social_add_dbus_adaptor(added_sources ${dbusdir}/${interface}.xml ${adaptor})
        list(APPEND added_sources meego/${header}.cpp meego/${header}.h)
        list(APPEND added_xmls ${dbusdir}/${interface}.xml)
    endforeach()
    set(${sources} ${${sources}} ${added_sources} PARENT_SCOPE)
    set(${xmls} ${${xmls}} ${added_xmls} PARENT_SCOPE)
endfunction()
