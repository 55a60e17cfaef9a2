# The Debian package of what `cmake --install` puts in place, built by `cpack` in the build folder
# (scripts/package). Its run-time dependencies are found by dpkg-shlibdeps.
set(ZORVANTA_PACKAGE_MAINTAINER "Zorvanta team <zorvanta@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvanta)
set(CPACK_PACKAGE_VENDOR "Zorvanta team")
set(CPACK_PACKAGE_CONTACT "${ZORVANTA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # zorvanta_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORVANTA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Wayland platform plugin (without it the window runs through XWayland), and the SVG icon engine that reads
# the window's icon from the icon theme; numpy, which the Python module needs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libqt6svg6, python3-numpy")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "perspective pictures of points in space from a construction script\n"
       "Zorvanta constructs a perspective picture of numbered points in space. The\n"
       "points are kept in the text file Axyz.txt, the construction script in\n"
       "Cmd.txt; each command places one more point in the picture, stepwise from a\n"
       "point already built or where two picture lines meet. A run writes a report\n"
       "of every point and command and draws the points with their construction\n"
       "lines.\n"
       ".\n"
       "The package holds the window program zorvanta, which works in any folder and\n"
       "can run again whenever its files are saved, and zorvanta-batch, the same run\n"
       "from the command line.")

include(CPack)
