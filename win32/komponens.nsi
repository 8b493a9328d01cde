; The Windows installer, built by scripts/package-windows with Debian's nsis:
;   makensis -INPUTCHARSET UTF8 -DVERSION=... -DFILES=... -DICON=... -DOUTFILE=... komponens.nsi
; FILES is an include that defines the macros InstallFiles and UninstallFiles
; from the same list of files, so the uninstaller removes what was installed
; and nothing else.
Unicode true
; 64-bit stub: the default 32-bit one does not run where Windows has no
; 32-bit layer (Wine's 64-bit-only prefixes among them).
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\komponens"
!define SHORTCUT "$SMPROGRAMS\Gráf komponens számítás.lnk"
!include "FileFunc.nsh"
!include "${FILES}"

Name "komponens ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\komponens"
RequestExecutionLevel admin
ShowInstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "komponens"
VIAddVersionKey /LANG=0 "FileDescription" "komponens ${VERSION} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) 2026 komponens authors"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Per machine, in the 64-bit view of the registry and of Program Files.
Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts the window in the installation folder.
  SetOutPath "$INSTDIR"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\komponens.exe"

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "komponens"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "komponens authors"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\komponens.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  !insertmacro UninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  ; Folders go only when empty: whatever the user put there stays.
  RMDir "$INSTDIR\examples"
  RMDir "$INSTDIR"
SectionEnd
