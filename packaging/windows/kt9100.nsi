; The installer: the tool with a Start-menu entry, the command line and the
; module simulator on request, an uninstaller. makensis is given
; -DVERSION=..., -DSTAGE=<the portable folder> and -DOUTFILE=...
; A 64-bit installer for the 64-bit programs.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

Name "KT9100 ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\kt9100"
InstallDirRegKey HKLM "Software\kt9100" "InstallDir"

!include "MUI2.nsh"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kt9100"

; The Start-menu entries for every user, as the programs are.
Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "kt9100tool" SecTool
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\kt9100tool.exe"
  File "${STAGE}\*.dll"
  File "${STAGE}\qt.conf"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\plugins"
  File /r "${STAGE}\plugins\*.*"
  SetOutPath "$INSTDIR\translations"
  File "${STAGE}\translations\*.qm"
  ; The tool keeps its settings in %APPDATA%\kt9100 here: it finds this
  ; folder in the registry and makes the defaults there at its first start.
  WriteRegStr HKLM "Software\kt9100" "InstallDir" "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\KT9100"
  CreateShortcut "$SMPROGRAMS\KT9100\KT9100.lnk" "$INSTDIR\kt9100tool.exe"
  CreateShortcut "$SMPROGRAMS\KT9100\KT9100 (English).lnk" "$INSTDIR\kt9100tool.exe" "--lang en"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "KT9100"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "kt9100ctl, kt9100-sim" SecCommandLine
  SetOutPath "$INSTDIR"
  File "${STAGE}\kt9100ctl.exe"
  File "${STAGE}\kt9100-sim.exe"
  CreateShortcut "$SMPROGRAMS\KT9100\kt9100ctl.lnk" "$SYSDIR\cmd.exe" '/k "cd /d "$INSTDIR" && kt9100ctl --help"'
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\KT9100\*.lnk"
  RMDir "$SMPROGRAMS\KT9100"
  RMDir /r "$INSTDIR\plugins"
  RMDir /r "$INSTDIR\translations"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\qt.conf"
  Delete "$INSTDIR\README.txt"
  RMDir "$INSTDIR"
  ; The operator's settings and records in %APPDATA%\kt9100 stay.
  DeleteRegKey HKLM "Software\kt9100"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
