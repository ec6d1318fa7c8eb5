# The SDL display's test drives SDL itself. Its headers are all it takes (the
# library comes with vxn_win).
get_target_property(sdl_include_dirs PkgConfig::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(test_${label} PRIVATE ${sdl_include_dirs})
# The print system's test asks its private server for jobs through libcups
# itself; the program loads the library only when it first prints.
target_link_libraries(test_${label} PRIVATE Cups::Cups)
# The font set's test reads the text engine's own header, which names the
# text layout library's types.
get_target_property(pango_include_dirs PkgConfig::VXN_PANGOCAIRO INTERFACE_INCLUDE_DIRECTORIES)
target_include_directories(test_${label} PRIVATE ${pango_include_dirs})
