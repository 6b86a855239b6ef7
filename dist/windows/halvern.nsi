; The Windows installer: HalvernAnalyzer-Setup-VERSION.exe installs the program for the user who runs
; it, without administrator rights, into %LOCALAPPDATA%\Programs\Halvern Analyzer, with a Start-menu
; entry, the program's icon and an uninstaller listed under the installed apps. The history is the
; user's own (%LOCALAPPDATA%\Halvern Analyzer) and the uninstaller leaves it in place.
; makensis -DVERSION=1.0.0 -DSOURCE=build/windows -DOUTFILE=...\HalvernAnalyzer-Setup-1.0.0.exe halvern.nsi
Unicode true
; 64-bit, as the program is: Wine and Windows on ARM run it without a 32-bit layer.
Target amd64-unicode
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef SOURCE
  !error "SOURCE (the folder with halvern.exe) is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "HalvernAnalyzer-Setup-${VERSION}.exe"
!endif

!define NAME "Halvern Analyzer"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\HalvernAnalyzer"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${SOURCE}\halvern.ico"
UninstallIcon "${SOURCE}\halvern.ico"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${SOURCE}\halvern.exe"
  File "${SOURCE}\halvern-cli.exe"
  File "${SOURCE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\halvern.exe" "" "$INSTDIR\halvern.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\halvern.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\halvern.exe"
  Delete "$INSTDIR\halvern-cli.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
