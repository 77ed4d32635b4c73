# Run at install time, when the prefix is known: writes the launcher with the
# installed program's full path, since the PATH a desktop starts its
# launchers with often lacks ~/.local/bin.
# In: MORVELANT_DESKTOP_TEMPLATE, MORVELANT_DESKTOP_ENTRY (the file written),
# MORVELANT_BINDIR (the program's folder, from the prefix unless absolute).
# A package build installs into a staging folder through DESTDIR, so the
# prefix is still the one the package installs to.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
get_filename_component(bindir "${MORVELANT_BINDIR}" ABSOLUTE BASE_DIR "${prefix}")
set(program "${bindir}/morvelant")

# One quoted argument of the Exec key: inside the quotes \ " ` $ take a
# backslash; then the key's string escapes double every backslash, and field
# codes double every %.
set(quoted "${program}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(MORVELANT_EXEC "\"${quoted}\"")
# GLib and systemd look the program up before they undo the doubling, so a
# path with % is handed to env, which they find unchanged.
if(program MATCHES "%")
    set(MORVELANT_EXEC "env ${MORVELANT_EXEC}")
endif()

configure_file("${MORVELANT_DESKTOP_TEMPLATE}" "${MORVELANT_DESKTOP_ENTRY}" @ONLY)
