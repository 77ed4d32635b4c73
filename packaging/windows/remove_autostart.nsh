; The uninstaller's last word on the autostart entry that the program's save
; writes: its Run value goes when it starts this copy of the program, so
; that no log-on starts a program that is gone; a value that starts another
; copy (a folder of the user's own) stays. The save writes the local
; machine's Run key when it may, and else the user's own, so both are
; looked at (the user's of whoever runs the uninstaller). The registry view
; is the program's own: a 32-bit uninstaller sees what the 32-bit program
; wrote.
!macro MorvelantRemoveRunValue ROOT
  ReadRegStr $0 ${ROOT} "Software\Microsoft\Windows\CurrentVersion\Run" "Morvelant"
  StrLen $1 '"$INSTDIR\morvelant.exe"'
  StrCpy $2 $0 $1
  StrCmp $2 '"$INSTDIR\morvelant.exe"' 0 +2
  DeleteRegValue ${ROOT} "Software\Microsoft\Windows\CurrentVersion\Run" "Morvelant"
!macroend
!insertmacro MorvelantRemoveRunValue HKLM
!insertmacro MorvelantRemoveRunValue HKCU
