# The folders whose headers this folder includes.
vxn_uses(platform/rtl)

# Drawing goes through cairo (image and PDF surfaces) and pixman (regions).
# They are public because GdiPrivate.h, which the GDI tests read, names their
# types; nothing else of the system libraries reaches a caller's compile.
pkg_check_modules(VXN_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-pdf cairo-png)
pkg_check_modules(VXN_PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(vxn_${label} PUBLIC PkgConfig::VXN_CAIRO PkgConfig::VXN_PIXMAN)
# Text goes through pango on cairo with fontconfig choosing the families; the
# text engine reads font tables through FreeType and gives pango its own
# fontconfig set.
pkg_check_modules(VXN_PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(VXN_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(VXN_PANGOFT2 REQUIRED IMPORTED_TARGET pangoft2 freetype2)
target_link_libraries(vxn_${label} PRIVATE PkgConfig::VXN_PANGOCAIRO PkgConfig::VXN_FONTCONFIG
                      PkgConfig::VXN_PANGOFT2)
# Real windows on a desktop (the sdl display backend).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
target_link_libraries(vxn_${label} PRIVATE PkgConfig::SDL2)
# On X the backend keeps popups from taking the focus and ties owned
# windows to their owners, which SDL has no calls for.
pkg_check_modules(VXN_X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(vxn_${label} PRIVATE PkgConfig::VXN_X11)
# Printers are the destinations of a CUPS server. libcups is not linked: it is
# loaded, by its run-time name, when the print system is first asked for
# something (CupsLibrary.cpp), so the score of libraries it brings is not
# loaded at every start. Its headers give the calls' types.
find_package(Cups REQUIRED)
execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${CUPS_LIBRARIES} OUTPUT_VARIABLE cups_headers RESULT_VARIABLE cups_read)
string(REGEX MATCH "SONAME +([^ \n]+)" cups_soname "${cups_headers}")
if(NOT cups_read EQUAL 0 OR NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "Cannot read the run-time name of ${CUPS_LIBRARIES} (objdump -p)")
endif()
target_compile_definitions(vxn_${label} PRIVATE VXN_CUPS_LIBRARY="${CMAKE_MATCH_1}")
target_include_directories(vxn_${label} PRIVATE ${CUPS_INCLUDE_DIR})
