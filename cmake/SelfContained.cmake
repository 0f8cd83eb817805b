# A self-contained Linux build: the C and C++ runtimes of GCC are linked in
# (with an older userland to link against, below, the C++ runtime only),
# and so are the xcb-util libraries that Qt's X11 platform uses, which not
# every desktop installs (Debian ships their archives). What stays shared is
# what any X11 desktop has: glibc, X11 and xcb, fontconfig, freetype and
# xkbcommon. Meant for a static Qt.
set(ZOLVARO_OLDER_GLIBC_ROOT "" CACHE PATH
    "Self-contained Linux: link against the C library of this older userland")
if(ZOLVARO_OLDER_GLIBC_ROOT)
    add_link_options(-static-libstdc++)
else()
    add_link_options(-static-libstdc++ -static-libgcc)
endif()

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

# ZOLVARO_OLDER_GLIBC_ROOT: the root of an older system's userland
# (scripts/older-userland makes Debian 11's, glibc 2.31). The programs are
# then linked against its C library, so that they ask for no newer glibc
# than it has: its start files, libc, libm, libpthread and libdl come first
# (--sysroot), the GCC runtime's unwinder is the system's shared libgcc_s
# (the static one looks objects up through glibc 2.35's _dl_find_object),
# and the two names the static C++ runtime takes from a newer glibc are
# given by the programs themselves (src/system/older_glibc.cpp). The other
# shared libraries (X11, xcb, fontconfig, freetype, xkbcommon) are linked by
# name only: what they need from the C library is their own system's
# business at run time.
if(ZOLVARO_OLDER_GLIBC_ROOT)
    if(NOT EXISTS ${ZOLVARO_OLDER_GLIBC_ROOT}/usr/lib/x86_64-linux-gnu/libc_nonshared.a)
        message(FATAL_ERROR "${ZOLVARO_OLDER_GLIBC_ROOT} holds no C library to link against")
    endif()
    # The compiler's own search path names the machine's library folder, so
    # the root's comes first explicitly; --sysroot makes the linker read the
    # absolute names in the root's linker scripts (libc.so) inside the root.
    set(zolvaro_older_libraries ${ZOLVARO_OLDER_GLIBC_ROOT}/usr/lib/x86_64-linux-gnu)
    add_link_options(--sysroot=${ZOLVARO_OLDER_GLIBC_ROOT} -B${zolvaro_older_libraries}/
                     -L${zolvaro_older_libraries} -shared-libgcc -Wl,--allow-shlib-undefined)
    # Before glibc 2.34 the threads were a library of their own, which a
    # Qt configured on a newer system does not name.
    add_link_options(-pthread)
    # Every program links the library that gives them; the linker is told to
    # look for the names from the start, as the C++ runtime that needs them
    # comes last.
    add_library(zolvaro_older_glibc STATIC ${PROJECT_SOURCE_DIR}/src/system/older_glibc.cpp)
    target_link_libraries(zolvaro_older_glibc PRIVATE zolvaro_warnings)
    add_link_options(-Wl,--undefined=arc4random -Wl,--undefined=__libc_single_threaded)
    link_libraries(zolvaro_older_glibc)
endif()
