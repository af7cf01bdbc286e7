# The Debian package: the installed tree under /usr, its Depends computed from the program's
# shared libraries, no maintainer scripts. scripts/package builds it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlenta-student)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orlenta")
set(CPACK_PACKAGE_CONTACT "Orlenta Student <orlenta-student@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Reader of four German reference books of Traditional Chinese Medicine")
set(CPACK_PACKAGE_DESCRIPTION
    "Orlenta Student reads the books Arzneimittel, Rezepturen, Fertigarzneien and Akupunktur from \
one read-only archive beside the program, shows their tables of contents as trees with a search \
field and their pages in a page view. The package holds the sample books.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://example.org/orlenta-student/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
