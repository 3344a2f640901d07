# The Debian package that `make package` (CPack) builds from the install rules:
# qt77-config_<version>_<arch>.deb, its run-time dependencies found by
# dpkg-shlibdeps from the libraries the binaries link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qt77-config)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configure the QT-77 keyboard encoder over a serial line")
# The extended description below that line, one line of the control file each.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "qt77-config edits the 512-byte configuration image of the QT-77 keyboard
encoder in a full-screen terminal program, moves it to and from the device
over a 9600-baud serial line and keeps it in files; its subcommands do the
same from scripts. qt77-sim stands in for the device on a pseudo-terminal.")
set(CPACK_PACKAGE_CONTACT "${QT77_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "socat")
# The packaged programs are stripped; the build folder keeps them with their
# debugging information for developers.
set(CPACK_STRIP_FILES ON)
include(CPack)
