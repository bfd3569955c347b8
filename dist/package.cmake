# `make package`: a Debian package whose dependencies dpkg-shlibdeps reads from the binary. The
# project packages itself, so the package is native: its version is the program's, with no
# Debian revision.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mypelm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portfolio of exchange instruments with dividends")
# The long description, under the summary line.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "myPELM keeps a portfolio of up to twelve exchange instruments in one INI file,\n"
       "values every holding, works out gains and dividend yield, records dividend\n"
       "payments and shows the holdings as a chart.")
set(CPACK_PACKAGE_CONTACT "myPELM developers <mypelm@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PELM_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
include(CPack)
