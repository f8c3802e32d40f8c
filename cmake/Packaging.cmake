# The Debian package, built by CPack's DEB generator from the install rules (tools/package.sh runs
# it on a Release build). The libraries it depends on come from dpkg-shlibdeps on the binary; the
# fonts, Qt's Japanese translations and libcups (opened when the print service is first asked),
# which the program loads at run time, are named here.

set(EXTERIOR_ANGLES_PUBLISHED_URL "https://example.org/exterior-angles" CACHE STRING
    "Where the repository is published on the web; the metainfo's screenshot is docs/screenshot.png under it")
set(EXTERIOR_ANGLES_SCREENSHOT_URL "${EXTERIOR_ANGLES_PUBLISHED_URL}/docs/screenshot.png")
set(CPACK_PACKAGE_CONTACT "Exterior angles developers <exterior-angles@example.org>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME exterior-angles)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The exterior-angles developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching tool on the exterior angles of a polygon (Japanese)")
set(CPACK_PACKAGE_DESCRIPTION
"A classroom program with a Japanese interface that shows why the exterior
angles of a polygon always add up to 360 degrees. A polygon from a triangle
to an octagon is drawn with a coloured wedge at every exterior angle; its
vertices can be dragged with the mouse, and the angle readouts follow.
Each angle can be dragged away and all of them gathered at one point. A memo
pen, straight lines, a grid and printing on one landscape page are included.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Install with DESTDIR into the staging folder and the real prefix, so that what the install rules
# write into files (the menu entry's Exec) names /usr, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n, libcups2")

include(CPack)
