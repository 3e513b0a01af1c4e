; The installer of the Windows program (makensis, from scripts/windows/build.sh, which defines
; VERSION, SOURCE (the program folder), OUTFILE, ICON, UNINSTALL_LIST and SIZE_KB).
;
; The program goes to Program Files, which a clerk cannot write; the clerk's working folder, where
; the program keeps its store, settings and backups, is Documents\vajh of the account that installs.
; The Start-menu and desktop shortcuts start the program in that folder. The uninstaller removes
; the program's files and shortcuts only: the working folder stays as it is.
; A 64-bit installer, as the program is: it runs where the program runs (and under wine64 alone).
Target amd64-unicode
!include MUI2.nsh
!include x64.nsh

!define TITLE "سامانه آنلاین درخواست وجه از خزانه"
!define PUBLISHER "vajh"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\vajh"

Name "${TITLE}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\vajh"
InstallDirRegKey HKLM "Software\vajh" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "vajh ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "vajh"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "vajh ${VERSION} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "vajh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Farsi"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "این برنامه ویندوز ۶۴ بیتی می‌خواهد."
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\vajh" "InstallDir" "$INSTDIR"

  ; The clerk's working folder; the shortcuts start the program there (their start-in folder is
  ; the output folder at the time they are made).
  SetShellVarContext current
  CreateDirectory "$DOCUMENTS\vajh"
  SetOutPath "$DOCUMENTS\vajh"
  CreateShortCut "$SMPROGRAMS\${TITLE}.lnk" "$INSTDIR\vajh.exe" "" "$INSTDIR\vajh.exe" 0
  CreateShortCut "$DESKTOP\${TITLE}.lnk" "$INSTDIR\vajh.exe" "" "$INSTDIR\vajh.exe" 0

  ; Apps & features
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vajh.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  ; A copy still running keeps its files in use, and they would stay behind: the clerk is asked to
  ; close it first (a silent uninstall stops there). Windows refuses to delete a program that runs,
  ; so the programs go first, the clerk's one before the tool, and nothing else is removed until
  ; both are gone.
  retryProgram:
  ClearErrors
  Delete "$INSTDIR\vajh.exe"
  ${If} ${Errors}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "برنامه ${TITLE} هنوز باز است. آن را ببندید و دوباره امتحان کنید." /SD IDCANCEL IDRETRY retryProgram
    Abort
  ${EndIf}
  retryTool:
  ClearErrors
  Delete "$INSTDIR\vajh-tool.exe"
  ${If} ${Errors}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "ابزار vajh-tool هنوز در کار است. کار آن را تمام کنید و دوباره امتحان کنید." /SD IDCANCEL IDRETRY retryTool
    Abort
  ${EndIf}
  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${TITLE}.lnk"
  Delete "$DESKTOP\${TITLE}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\vajh"
  ; Documents\vajh holds the clerk's store, settings and backups: it is not touched.
SectionEnd
