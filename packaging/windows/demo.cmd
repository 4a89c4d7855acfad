@echo off
rem The module simulator on a free TCP port and the tool connected to it.
rem The folder's own comm.set and servers.set are put back when the tool
rem closes.
setlocal
cd /d "%~dp0"
set "ready=%TEMP%\kt9100-demo-%RANDOM%%RANDOM%.txt"
start "kt9100 demo module" /min cmd /c ""%~dp0kt9100-sim.exe" --channels 4 --sensors 16 --tcp 0 > "%ready%""
set server=
for /l %%i in (1,1,40) do (
  if not defined server (
    for /f "tokens=4" %%a in ('type "%ready%" 2^>nul') do set "server=%%a"
    if not defined server ping -n 2 127.0.0.1 >nul
  )
)
if not defined server (
  echo The module simulator did not start.
  exit /b 1
)
echo The simulated module is behind %server%; the tool connects to it at start.
if exist comm.set copy /y comm.set comm.set.before-demo >nul
if exist servers.set copy /y servers.set servers.set.before-demo >nul
> comm.set echo 4,9600,3000,0,%server%
> servers.set echo %server%
start /wait "" "%~dp0kt9100tool.exe" %*
if exist comm.set.before-demo (move /y comm.set.before-demo comm.set >nul) else del comm.set
if exist servers.set.before-demo (move /y servers.set.before-demo servers.set >nul) else del servers.set
taskkill /fi "WINDOWTITLE eq kt9100 demo module*" >nul 2>&1
del "%ready%" >nul 2>&1
