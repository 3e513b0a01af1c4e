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

# What the Windows program finds beside itself: Qt's texts in Persian (ui/qt_translation.h looks
# there first) and, in fonts/, the free faces the Linux package depends on, so documents look the
# same on both systems (reports/font_choice.cpp). scripts/windows/build.sh packs them from here; the
# programs of the build folder and every test folder get them too, so the tests see what a desk sees.
set(vajh_qt_translation /usr/share/qt6/translations/qtbase_fa.qm)
set(vajh_windows_fonts
  /usr/share/fonts/truetype/farsiweb/nazli.ttf /usr/share/fonts/truetype/farsiweb/nazlib.ttf
  /usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf /usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf /usr/share/fonts/truetype/noto/NotoNaskhArabic-Bold.ttf)
foreach(file ${vajh_qt_translation} ${vajh_windows_fonts})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing (scripts/install-deps.sh installs qt6-translations-l10n, fonts-farsiweb and fonts-noto-core)")
  endif()
endforeach()
get_property(vajh_program_folders GLOBAL PROPERTY vajh_test_folders)
list(PREPEND vajh_program_folders ${PROJECT_BINARY_DIR})
foreach(folder ${vajh_program_folders})
  file(COPY ${vajh_qt_translation} DESTINATION ${folder})
  file(COPY ${vajh_windows_fonts} DESTINATION ${folder}/fonts)
endforeach()
