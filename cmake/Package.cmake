# The Debian package: cpack -G DEB in the build folder (configure with
# -DCMAKE_INSTALL_PREFIX=/usr, as Debian packages install there).
set(CPACK_PACKAGE_NAME zantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
set(CPACK_PACKAGE_VENDOR "Zantrel developers")
set(CPACK_PACKAGE_CONTACT "Zantrel developers <support@zantrel.example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep folders replicated on a schedule")
set(CPACK_PACKAGE_DESCRIPTION
    "Zantrel defines folder replication tasks: each copies or mirrors a source
folder tree into a destination at the times you choose. A per-user scheduler
service runs the tasks, the copy engine Trawlex does the copying, and a desktop
notification reports a scheduled run that failed.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zantrel.example.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded as a plug-in, so shlibdeps cannot see it: the icons and the wizard picture are SVG.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Open log in a failure notification goes through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

# The maintainer scripts enable the schedd user unit for every user, as Debian does for
# packaged user units; the autostart entry under /etc is a configuration file.
set(package_control ${CMAKE_BINARY_DIR}/package-control)
file(MAKE_DIRECTORY ${package_control})
foreach(script postinst postrm)
  file(COPY ${CMAKE_SOURCE_DIR}/data/debian/${script} DESTINATION ${package_control}
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                        WORLD_EXECUTE)
endforeach()
file(WRITE ${package_control}/conffiles
     "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/autostart/zantrel-schedd.desktop\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${package_control}/postinst ${package_control}/postrm
    ${package_control}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian wants the copyright and a changelog in the package's doc folder.
set(doc_dir ${CMAKE_BINARY_DIR}/package-doc)
file(MAKE_DIRECTORY ${doc_dir})
add_custom_command(
  OUTPUT ${doc_dir}/changelog.gz
  COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/data/debian/changelog
          ${doc_dir}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog
  VERBATIM)
add_custom_target(zantrel_package_doc ALL DEPENDS ${doc_dir}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright ${doc_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zantrel)

include(CPack)
