# Run at install time, when the prefix is known: writes the systemd user
# service with the installed program's full path, since a user manager's PATH
# often lacks ~/.local/bin.
# In: MORVELANT_SERVICE_TEMPLATE, MORVELANT_SERVICE (the file written),
# MORVELANT_BINDIR (the program's folder, from the prefix unless absolute).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
get_filename_component(bindir "${MORVELANT_BINDIR}" ABSOLUTE BASE_DIR "${prefix}")
set(program "${bindir}/morvelant")

# systemd takes the command's own name as it stands but for %, which starts a
# specifier and is doubled; a name holding \ or " it refuses, so such a path
# is handed to env as an argument, where \ and " take a backslash inside the
# quotes and $, which would start a variable, is doubled too.
set(quoted "${program}")
string(REPLACE "%" "%%" quoted "${quoted}")
if(program MATCHES "[\\\\\"]")
    string(REPLACE "\\" "\\\\" quoted "${quoted}")
    string(REPLACE "\"" "\\\"" quoted "${quoted}")
    string(REPLACE "$" "$$" quoted "${quoted}")
    set(MORVELANT_EXEC "/usr/bin/env \"${quoted}\"")
else()
    set(MORVELANT_EXEC "\"${quoted}\"")
endif()

configure_file("${MORVELANT_SERVICE_TEMPLATE}" "${MORVELANT_SERVICE}" @ONLY)
