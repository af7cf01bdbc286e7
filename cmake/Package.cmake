# The Debian packages: the reader, and the serialization library as a runtime and a development
# package. The reader does not use the library, so neither depends on the other. The installed
# tree goes under /usr; the reader's and the library's Depends are computed from their shared
# libraries, and only the library's package has control files beyond control and md5sums (its
# shlibs and the trigger that runs ldconfig). scripts/package builds them.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL reader serialization serialization_dev)
set(CPACK_PACKAGE_NAME orlenta-student)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orlenta")
set(CPACK_PACKAGE_CONTACT "Orlenta Student <orlenta-student@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://example.org/orlenta-student/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

set(CPACK_DEBIAN_READER_PACKAGE_NAME orlenta-student)
set(CPACK_DEBIAN_READER_PACKAGE_SECTION science)
set(CPACK_COMPONENT_READER_DESCRIPTION
    "Reader of four German reference books of Traditional Chinese Medicine
Orlenta Student reads the books Arzneimittel, Rezepturen, Fertigarzneien and
Akupunktur from one read-only archive beside the program, shows their tables
of contents as trees with a search field and their pages in a page view. The
package holds the sample books.")

set(serialization_package liborlenta-serialization${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_SERIALIZATION_PACKAGE_NAME ${serialization_package})
set(CPACK_DEBIAN_SERIALIZATION_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_SERIALIZATION_DESCRIPTION
    "Maps QObject classes to JSON and back
Writes QObjects as JSON through their Qt properties, steered by attributes
declared with Q_CLASSINFO, and reads such documents back into new objects:
value types, lists, nested and polymorphic objects, dates and colours. This
package holds the shared library.")

set(CPACK_DEBIAN_SERIALIZATION_DEV_PACKAGE_NAME liborlenta-serialization-dev)
set(CPACK_DEBIAN_SERIALIZATION_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_SERIALIZATION_DEV_PACKAGE_DEPENDS
    "${serialization_package} (= ${PROJECT_VERSION}), qt6-base-dev (>= 6.4)")
set(CPACK_COMPONENT_SERIALIZATION_DEV_DESCRIPTION
    "Maps QObject classes to JSON and back (development files)
The headers, the CMake package (find_package(OrlentaSerialization), target
Orlenta::Serialization) and the pkg-config file (orlenta-serialization) of the
library that writes QObjects as JSON through their Qt properties and reads
them back.")

# Every package's documentation folder holds the copyright file and the changelog that Debian
# asks of each package. A whole install into a prefix leaves them out; CPack installs each
# component on its own, which takes them along.
set(debian ${PROJECT_SOURCE_DIR}/cmake/debian)
orlenta_gzip(${debian}/changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER ${component} component_variable)
    set(package_name ${CPACK_DEBIAN_${component_variable}_PACKAGE_NAME})
    install(FILES ${debian}/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package_name}
            COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianLdconfigTrigger.cmake)
include(CPack)
