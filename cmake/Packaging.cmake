# The Debian package, built by CPack from the install rules (scripts/package.sh).
set(CPACK_PACKAGE_NAME quelvaris)
set(CPACK_PACKAGE_VENDOR "Quelvaris")
set(CPACK_PACKAGE_CONTACT "Quelvaris desktop team <desktop@quelvaris.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client of the Quelvaris community-management portal")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quelvaris.com")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# The shared libraries come from dpkg-shlibdeps. What it cannot see is named here: TLS for every HTTPS
# connection is a GIO module loaded at run time, downloaded installers are opened with xdg-open, and the
# web views check spelling with the dictionaries of the three languages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "glib-networking, xdg-utils, hunspell-es, hunspell-en-us, hunspell-it")

include(CPack)
