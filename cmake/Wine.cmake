# Wine, for the tests that check our Windows-format files against the real
# Win32 calls. Found once here so that every test folder can use it:
#
#   ZOLVARO_WINE              the wine program, or ...-NOTFOUND
#   ZOLVARO_WINE_ENVIRONMENT  NAME=VALUE settings every Wine command of the
#                             tests runs with: a prefix of this build tree,
#                             no debug output, no Mono or Gecko installers
#   wine_prefix               a CTest fixture (FIXTURES_SETUP) that creates
#                             the prefix; a Wine test lists it in
#                             FIXTURES_REQUIRED. Its first run in a build tree
#                             takes some 20 to 40 seconds.
#
# Without Wine the fixture is not defined and the tests skip themselves.
find_program(ZOLVARO_WINE wine)
find_program(ZOLVARO_WINEBOOT wineboot)
find_program(ZOLVARO_WINESERVER wineserver)
set(ZOLVARO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(ZOLVARO_WINE_ENVIRONMENT
    WINEPREFIX=${ZOLVARO_WINE_PREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)

# A Windows tree runs all its programs under Wine in the prefix its caller made.
if(ZOLVARO_WINE AND ZOLVARO_WINEBOOT AND ZOLVARO_WINESERVER AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME wine_prefix
             COMMAND ${CMAKE_COMMAND} -E env ${ZOLVARO_WINE_ENVIRONMENT}
                     sh -c "\"$0\" --init && \"$1\" --wait" ${ZOLVARO_WINEBOOT}
                     ${ZOLVARO_WINESERVER})
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
endif()
