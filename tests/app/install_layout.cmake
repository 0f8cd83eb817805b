# Installs the build tree into a scratch DESTDIR and checks that everything a
# user needs lands in its place, the manual where the installed creator looks.
#   cmake -DBUILD_TREE=... -DSCRATCH=... [-DEXECUTABLE_SUFFIX=.exe] -P install_layout.cmake
# EXECUTABLE_SUFFIX is the build's own (".exe" for Windows), which the builder
# carries; the program is Zolvaro.exe on every system.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${SCRATCH}
            ${CMAKE_COMMAND} --install ${BUILD_TREE} --prefix /usr
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file
        usr/bin/Zolvaro.exe
        usr/bin/zolvaro-build${EXECUTABLE_SUFFIX}
        usr/bin/zolvaro-results${EXECUTABLE_SUFFIX}
        usr/share/zolvaro/help/index.html
        usr/share/zolvaro/examples/physics.doc
        usr/share/zolvaro/examples/protocol.rtf
        usr/share/applications/zolvaro.desktop
        usr/share/icons/hicolor/scalable/apps/zolvaro.svg)
    if(NOT EXISTS ${SCRATCH}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
if(NOT IS_DIRECTORY ${SCRATCH}/usr/bin/../share/zolvaro/help)
    message(FATAL_ERROR "the manual is not beside the program as the creator expects")
endif()
file(REMOVE_RECURSE ${SCRATCH})
