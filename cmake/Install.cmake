# `cmake --install` and the Debian package. The program folder lib/horavista/ is laid out as
# the build's bin/: the program finds its libraries, packs and data beside its own file, and
# what it calls "Windows/" is the folder's Windows/. bin/ holds links into it; /proc/self/exe
# names the real file, so the program still finds its folder through them.
set(HV_PROGRAM_DIR lib/horavista)

install(TARGETS horavista hvctl Horavista hvplatform
  RUNTIME DESTINATION ${HV_PROGRAM_DIR}
  LIBRARY DESTINATION ${HV_PROGRAM_DIR})
install(TARGETS Digitpane LIBRARY DESTINATION ${HV_PROGRAM_DIR}/Windows)
install(FILES ${HV_BIN_DIR}/graphics.dll ${HV_BIN_DIR}/flags.dll DESTINATION ${HV_PROGRAM_DIR})
install(FILES ${HV_LANGUAGE_PACKS} DESTINATION ${HV_PROGRAM_DIR})
install(FILES ${HV_BIN_DIR}/Graphics/daymap_640x320.jpg DESTINATION ${HV_PROGRAM_DIR}/Graphics)
# The shipped data only: a run in the build tree leaves the user's files beside them.
foreach(file TimezoneDB50_C.dat TimezoneDB50_Z.dat daylightRules50.dat currency.dat version50.dat)
  install(FILES ${HV_BIN_DIR}/data/${file} DESTINATION ${HV_PROGRAM_DIR}/data)
endforeach()

set(links ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${links})
foreach(program horavista hvctl)
  file(CREATE_LINK ../${HV_PROGRAM_DIR}/${program} ${links}/${program} SYMBOLIC)
  install(FILES ${links}/${program} DESTINATION bin)
endforeach()

set(desktop ${PROJECT_SOURCE_DIR}/app/res/desktop)
set(HV_APP_ID org.quillfern.Horavista)
install(FILES ${desktop}/${HV_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${desktop}/${HV_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
configure_file(${desktop}/${HV_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/${HV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${HV_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# make package: horavista_<version>_<arch>.deb, its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME horavista)
set(CPACK_PACKAGE_VENDOR Quillfern)
set(CPACK_PACKAGE_CONTACT "Quillfern <horavista@quillfern.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "World time, sun and day/night map")
# The summary is the first line; CPack indents these below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Horavista shows the local time of the places you choose, with sunrise and sunset,
on a world clock list and a day/night map, with currency and unit converters, a meeting
planner and a stopwatch. hvctl is its command-line companion.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries are in the package; dpkg-shlibdeps finds them through this folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${HV_BIN_DIR})
# Fonts are found through fontconfig at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY horavista)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
