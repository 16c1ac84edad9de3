@echo off
rem Runs ksumma.exe on the example board: copies example\CALLERS.LOG and
rem example\KSUMMA.CFG (whose paths are relative) into the folder demo beside
rem this file, runs ksumma.exe there, which writes BULLETIN.ANS and
rem BULLETIN.ASC, and shows the ANSI bulletin as a caller sees it.
rem The example folder itself is left as it is.
setlocal
set "here=%~dp0"
set "board=%~dp0demo"
if not exist "%board%\" mkdir "%board%"
if not exist "%board%\" (
  echo demo.bat: cannot make %board%
  exit /b 3
)
for %%f in (CALLERS.LOG KSUMMA.CFG) do (
  copy /y "%here%example\%%f" "%board%\%%f" >nul
  if not exist "%board%\%%f" (
    echo demo.bat: cannot copy example\%%f to %board%
    exit /b 2
  )
)
cd /d "%board%"
"%here%ksumma.exe"
if errorlevel 1 exit /b %errorlevel%
"%here%ksview.exe" BULLETIN.ANS
if errorlevel 1 exit /b %errorlevel%
echo.
echo The bulletins are in %board%: BULLETIN.ANS and BULLETIN.ASC.
echo To see the plain one: "%here%ksview.exe" --plain "%board%\BULLETIN.ASC"
