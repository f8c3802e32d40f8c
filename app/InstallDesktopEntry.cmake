# Run by `cmake --install`: writes the menu entry with Exec set to the program's absolute path in
# the install prefix and installs it into <datadir>/applications. Expects desktop_template,
# desktop_output, desktop_bindir and desktop_datadir to be set.

set(bindir "${desktop_bindir}")
if(NOT IS_ABSOLUTE "${bindir}")
  set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
endif()
set(executable "${bindir}/exterior-angles")
if(executable MATCHES "[\n\r]")
  message(FATAL_ERROR "The menu entry cannot name a program path with a line break: ${executable}")
endif()

# A desktop entry's Exec is split like a shell word list: a path with a space or another reserved
# character is enclosed in double quotes, with ", `, $ and \ escaped inside them. A literal % is %%.
# Then, as in every string value of the file, each backslash is written twice.
string(REPLACE "%" "%%" exec "${executable}")
if(exec MATCHES "[] \t\"'\\\\<>~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
  string(REPLACE "\\" "\\\\" exec "${exec}")
endif()

set(EXTERIOR_ANGLES_EXECUTABLE "${exec}")
configure_file("${desktop_template}" "${desktop_output}" @ONLY)

set(applications "${desktop_datadir}/applications")
if(NOT IS_ABSOLUTE "${applications}")
  set(applications "${CMAKE_INSTALL_PREFIX}/${applications}")
endif()
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${desktop_output}")
