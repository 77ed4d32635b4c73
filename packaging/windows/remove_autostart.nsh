; The uninstaller's last word on the autostart entry that the program's save
; writes: its Run value goes when it starts this copy of the program, so
; that no log-on starts a program that is gone; a value that starts another
; copy (a folder of the user's own) stays. The registry view is the
; program's own: a 32-bit uninstaller sees what the 32-bit program wrote.
ReadRegStr $0 HKLM "Software\Microsoft\Windows\CurrentVersion\Run" "Morvelant"
StrLen $1 '"$INSTDIR\morvelant.exe"'
StrCpy $2 $0 $1
StrCmp $2 '"$INSTDIR\morvelant.exe"' 0 morvelant_run_value_kept
DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\Run" "Morvelant"
morvelant_run_value_kept:
