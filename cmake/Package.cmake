# `cpack -G DEB` in a build folder makes kova-desktop_<version>_amd64.deb: the program, its
# .desktop file (which registers kova:// links), icons and AppStream metadata. Library
# dependencies come from dpkg-shlibdeps; the fonts every offered language needs are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kova-desktop)
set(CPACK_PACKAGE_VENDOR KOVA)
set(CPACK_PACKAGE_CONTACT "KOVA desktop team <desktop@kova.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop program of the KOVA social gaming platform")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji, xdg-utils, gstreamer1.0-nice, gstreamer1.0-plugins-bad")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS desktop-file-utils)
# only the program is installed: packaging does not build the service and the tests
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
