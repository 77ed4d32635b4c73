; The installer keeps its folder and Start menu folder under
; Software\<vendor>\<product>; the uninstaller removes that key, and here the
; vendor's key it leaves empty.
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "Software\Morvelant"
FunctionEnd
