# What only the Windows build has: the programs' icon and version resource. The icon is drawn
# from dist/vajh.svg at build time (rsvg-convert and icotool, which scripts/install-deps.sh
# --windows installs).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(vajh_icon_pngs)
foreach(size 16 24 32 48 64 256)
  set(png ${PROJECT_BINARY_DIR}/icon/vajh-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icon
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/dist/vajh.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/dist/vajh.svg VERBATIM)
  list(APPEND vajh_icon_pngs ${png})
endforeach()
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/vajh.ico
  COMMAND ${ICOTOOL} -c -o ${PROJECT_BINARY_DIR}/vajh.ico ${vajh_icon_pngs}
  DEPENDS ${vajh_icon_pngs} VERBATIM)
add_custom_target(vajh_icon DEPENDS ${PROJECT_BINARY_DIR}/vajh.ico)

# One resource per program: the icon (Qt takes it for every window, Explorer for the file) and the
# version Windows shows in the file's properties.
function(vajh_windows_resource target description)
  set(VAJH_RESOURCE_DESCRIPTION "${description}")
  set(VAJH_RESOURCE_FILE_NAME "${target}.exe")
  set(rc ${PROJECT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/dist/windows/vajh.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${PROJECT_BINARY_DIR}/vajh.ico)
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} vajh_icon)
endfunction()
vajh_windows_resource(vajh "${PROJECT_DESCRIPTION}")
vajh_windows_resource(vajh-tool "vajh-tool: the command-line tool of vajh")
