# A self-contained Linux build: the C and C++ runtimes of GCC are linked in,
# and so are the xcb-util libraries that Qt's X11 platform uses, which not
# every desktop installs (Debian ships their archives). What stays shared is
# what any X11 desktop has: glibc, X11 and xcb, fontconfig, freetype and
# xkbcommon. Meant for a static Qt.
add_link_options(-static-libstdc++ -static-libgcc)

set(zolvaro_xcb_util_archives
    XCB::ICCCM libxcb-icccm.a
    XCB::IMAGE libxcb-image.a
    XCB::KEYSYMS libxcb-keysyms.a
    XCB::RENDERUTIL libxcb-render-util.a
    XCB::UTIL libxcb-util.a)
while(zolvaro_xcb_util_archives)
    list(POP_FRONT zolvaro_xcb_util_archives target archive)
    find_library(zolvaro_archive_${archive} NAMES ${archive} REQUIRED)
    if(TARGET ${target})
        set_target_properties(${target} PROPERTIES
            IMPORTED_LOCATION ${zolvaro_archive_${archive}}
            IMPORTED_LOCATION_RELEASE ${zolvaro_archive_${archive}})
    endif()
endwhile()
# The hot keys' own key-symbol lookup takes the same archive.
set(ZOLVARO_XCB_KEYSYMS_ARCHIVE ${zolvaro_archive_libxcb-keysyms.a})
# An archive names none of what it needs: xcb-image uses xcb-util's helpers.
if(TARGET XCB::IMAGE)
    set_property(TARGET XCB::IMAGE APPEND PROPERTY INTERFACE_LINK_LIBRARIES
                 ${zolvaro_archive_libxcb-util.a} xcb-shm xcb)
endif()
