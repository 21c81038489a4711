# The Debian package that `make package` builds with CPack, and the release facts that the metainfo and change log share.
set(TALLYMERE_RELEASE_DATE 2026-12-15)
set(TALLYMERE_RELEASE_TIME "Tue, 15 Dec 2026 12:00:00 +0000") # the same day, as Debian's change log writes it
string(SUBSTRING ${TALLYMERE_RELEASE_DATE} 0 4 TALLYMERE_RELEASE_YEAR)
set(TALLYMERE_DEVELOPER Velkarro)
set(TALLYMERE_DEVELOPER_ID org.example)
set(TALLYMERE_HOMEPAGE "${MakerSiteUrl}/tlm")
string(REGEX REPLACE "^[A-Za-z]+://([^/:]+).*$" "\\1" maker_host "${MakerSiteUrl}")
set(TALLYMERE_MAINTAINER "${TALLYMERE_DEVELOPER} <tallymere@${maker_host}>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallymere)
set(CPACK_PACKAGE_VENDOR ${TALLYMERE_DEVELOPER})
set(CPACK_PACKAGE_CONTACT ${TALLYMERE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TALLYMERE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sample-size calculator for surveys and studies")
set(CPACK_PACKAGE_DESCRIPTION [=[Tallymere works out how many respondents a survey or study needs. Pick the
type of analysis (a single mean or total, the difference of two means, a
single proportion or the difference of two proportions), enter the error
probabilities, the tolerance, the standard deviation or the expected
proportion, the population size and the expected response rate, and read the
sample size, recomputed on every keystroke. Corrections for small samples,
small populations, non-response and extreme proportions can be switched on
and off, and an HTML report records the settings and the result.
.
The command-line tool tallymere-cli computes the same sample sizes, one
scenario or a whole CSV file of them at a time.]=])
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TALLYMERE_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# tallymere_<version>_amd64.deb: Debian's own name, without a revision.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from dpkg-shlibdeps, run by package_depends.cmake: no
# maintainer scripts, as nothing here is a public library. The fonts the
# window is laid out for are data, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core")
set(TALLYMERE_PACKAGED_BINARIES
  ${TALLYMERE_OUTPUT_DIR}/tallymere ${TALLYMERE_OUTPUT_DIR}/tallymere-cli
  ${TALLYMERE_OUTPUT_DIR}/tallymere-explore.so)
configure_file(${CMAKE_CURRENT_LIST_DIR}/package_depends.cmake.in
  ${CMAKE_BINARY_DIR}/package_depends.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package_depends.cmake)
# Reports and help pages open in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
# Installed under /usr through DESTDIR, so that install-time steps (the menu
# entry's program path) see /usr and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
