# Install-time step: writes the desktop entry with the program path under the prefix actually installed to.
# Run from the install script, where CMAKE_INSTALL_PREFIX is the prefix given to `cmake --install`;
# expects TALLYMERE_DESKTOP_TEMPLATE, TALLYMERE_DESKTOP_OUTPUT and TALLYMERE_INSTALL_DIR.
cmake_path(ABSOLUTE_PATH TALLYMERE_INSTALL_DIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           NORMALIZE OUTPUT_VARIABLE program_dir)
set(program "${program_dir}/tallymere")

# A desktop entry's Exec takes one quoted argument, in which \ " ` $ are escaped
# with a backslash; the value as a whole then escapes backslashes again, and %
# would start a field code.
set(argument "${program}")
foreach(special IN ITEMS "\\" "\"" "`" "$")
  string(REPLACE "${special}" "\\${special}" argument "${argument}")
endforeach()
set(exec "\"${argument}\"")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" try_exec "${program}")

set(TALLYMERE_DESKTOP_EXEC "${exec}")
set(TALLYMERE_DESKTOP_TRYEXEC "${try_exec}")
configure_file("${TALLYMERE_DESKTOP_TEMPLATE}" "${TALLYMERE_DESKTOP_OUTPUT}" @ONLY)
