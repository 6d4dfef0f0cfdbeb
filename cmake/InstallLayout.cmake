# The installation's directories (GNUInstallDirs) and where the installed
# program finds its files, as paths relative to its own directory: the
# program counts as installed when its directory is named as the bin
# directory and the sample rule set lies at QUILLET_INSTALLED_SAMPLE_DIR.
include(GNUInstallDirs)

set(QUILLET_SAMPLE_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/quillet")
set(QUILLET_MAP_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/quillet")
set(QUILLET_DOC_INSTALL_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/quillet")

get_filename_component(QUILLET_INSTALLED_BIN_NAME "${CMAKE_INSTALL_BINDIR}" NAME)
file(RELATIVE_PATH QUILLET_INSTALLED_SAMPLE_DIR
  "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/quillet")
file(RELATIVE_PATH QUILLET_INSTALLED_MAP_DIR
  "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBDIR}/quillet")
