# Installed layout and the Debian package.
#   <prefix>/lib/zantrel/      the program, Trawlex, schedd, schedctl, cmdrun, zantrel-notify,
#                              Settings.ini and Help/ together: they expect each other beside
#                              the program
#   <prefix>/bin/              links to zantrel, schedctl and Trawlex
#   <prefix>/lib/systemd/user/ the schedd user unit; <sysconfdir>/xdg/autostart/ its entry
#   <prefix>/share/            desktop entry, icons, AppStream metainfo, manual pages
include(GNUInstallDirs)

set(ZANTREL_APP_ID org.example.Zantrel)
set(ZANTREL_PRIVATE_DIR lib/zantrel)
set(ZANTREL_SHARE_BUILD_DIR ${CMAKE_BINARY_DIR}/share)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                                GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(zantrel_programs Trawlex schedd schedctl cmdrun)
if(TARGET zantrel-notify)
  list(APPEND zantrel_programs zantrel-notify)
endif()
if(ZANTREL_BUILD_GUI)
  list(APPEND zantrel_programs zantrel)
endif()
install(TARGETS ${zantrel_programs} RUNTIME DESTINATION ${ZANTREL_PRIVATE_DIR})
if(ZANTREL_BUILD_GUI)
  install(FILES ${CMAKE_SOURCE_DIR}/src/app/Settings.ini DESTINATION ${ZANTREL_PRIVATE_DIR})
  if(EXISTS ${CMAKE_SOURCE_DIR}/Help)
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/Help/ DESTINATION ${ZANTREL_PRIVATE_DIR}/Help)
  endif()
endif()

# bin/ links, relative so that the tree can move (DESTDIR, package root).
set(link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${link_dir})
foreach(program zantrel schedctl Trawlex)
  if(program STREQUAL "zantrel" AND NOT ZANTREL_BUILD_GUI)
    continue()
  endif()
  file(CREATE_LINK ../${ZANTREL_PRIVATE_DIR}/${program} ${link_dir}/${program} SYMBOLIC)
  install(FILES ${link_dir}/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Start at login: the user unit and the autostart entry name the installed schedd. They are
# written at install time, so that `cmake --install --prefix` names the right place too.
set(unit_dir ${CMAKE_BINARY_DIR}/install-units)
install(CODE "
  set(SCHEDD_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${ZANTREL_PRIVATE_DIR}/schedd\")
  foreach(unit zantrel-schedd.service zantrel-schedd.desktop)
    configure_file(\"${CMAKE_SOURCE_DIR}/platform/schedd/\${unit}.in\" \"${unit_dir}/\${unit}\" @ONLY)
  endforeach()")
install(FILES ${unit_dir}/zantrel-schedd.service DESTINATION lib/systemd/user)
install(FILES ${unit_dir}/zantrel-schedd.desktop
        DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart)

# Desktop entry, metainfo and icons: one SVG source, PNG sizes rendered from it.
if(ZANTREL_BUILD_GUI)
  set(ZANTREL_PROGRAM zantrel)
  set(ZANTREL_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  configure_file(${CMAKE_SOURCE_DIR}/data/${ZANTREL_APP_ID}.desktop.in
                 ${ZANTREL_SHARE_BUILD_DIR}/applications/${ZANTREL_APP_ID}.desktop @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/data/${ZANTREL_APP_ID}.metainfo.xml.in
                 ${ZANTREL_SHARE_BUILD_DIR}/metainfo/${ZANTREL_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${ZANTREL_SHARE_BUILD_DIR}/applications/${ZANTREL_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${ZANTREL_SHARE_BUILD_DIR}/metainfo/${ZANTREL_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  set(icon_svg ${CMAKE_SOURCE_DIR}/data/icons/${ZANTREL_APP_ID}.svg)
  install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  find_program(RSVG_CONVERT rsvg-convert)
  if(RSVG_CONVERT)
    set(icon_pngs)
    foreach(size 16 24 32 48 64 128 256)
      set(png ${ZANTREL_SHARE_BUILD_DIR}/icons/hicolor/${size}x${size}/apps/${ZANTREL_APP_ID}.png)
      add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ZANTREL_SHARE_BUILD_DIR}/icons/hicolor/${size}x${size}/apps
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
        DEPENDS ${icon_svg}
        VERBATIM)
      list(APPEND icon_pngs ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(zantrel_icons ALL DEPENDS ${icon_pngs})
  else()
    message(WARNING "rsvg-convert not found: only the scalable icon is installed")
  endif()
endif()

# Manual pages, gzipped as Debian keeps them: scdoc pages from data/man, and the engine's
# page from its own --help text, so the switch list is written once.
find_program(SCDOC scdoc)
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
set(man_dir ${ZANTREL_SHARE_BUILD_DIR}/man/man1)
set(man_pages)
set(scdoc_pages schedd schedctl cmdrun)
if(ZANTREL_BUILD_GUI)
  list(APPEND scdoc_pages zantrel)
endif()
if(SCDOC AND GZIP)
  foreach(page ${scdoc_pages})
    set(source ${CMAKE_SOURCE_DIR}/data/man/${page}.1.scd)
    add_custom_command(
      OUTPUT ${man_dir}/${page}.1.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
      COMMAND sh -c "\"$0\" < \"$1\" | \"$2\" -9n > \"$3\"" ${SCDOC} ${source} ${GZIP}
              ${man_dir}/${page}.1.gz
      DEPENDS ${source}
      VERBATIM)
    list(APPEND man_pages ${man_dir}/${page}.1.gz)
  endforeach()
else()
  message(WARNING "scdoc or gzip not found: no manual pages for ${scdoc_pages}")
endif()
if(HELP2MAN AND GZIP)
  add_custom_command(
    OUTPUT ${man_dir}/Trawlex.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
    COMMAND sh -c "\"$0\" --no-info --no-discard-stderr --version-string=\"$1\" -n \"$2\" \"$3\" | \"$4\" -9n > \"$5\""
            ${HELP2MAN} ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
            "copy and mirror folder trees" $<TARGET_FILE:Trawlex> ${GZIP} ${man_dir}/Trawlex.1.gz
    DEPENDS Trawlex
    VERBATIM)
  list(APPEND man_pages ${man_dir}/Trawlex.1.gz)
else()
  message(WARNING "help2man or gzip not found: no manual page for Trawlex")
endif()
add_custom_target(zantrel_man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
