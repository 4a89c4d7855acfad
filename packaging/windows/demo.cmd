@echo off
rem The module simulator on a TCP port of this computer and the tool
rem connected to it; KT9100_DEMO_PORT chooses the port (default 47100).
rem The folder's own comm.set, ModSet.set and servers.set are put back when
rem the tool closes.
setlocal
cd /d "%~dp0"
set port=%KT9100_DEMO_PORT%
if not defined port set port=47100
set server=tcp://127.0.0.1:%port%
start "kt9100 demo module" /min "%~dp0kt9100-sim.exe" --channels 4 --sensors 16 --tcp %port%
echo The simulated module is behind %server%; the tool connects to it at start.
for %%f in (comm.set ModSet.set servers.set) do if exist %%f copy /y %%f %%f.before-demo >nul
> comm.set echo 4,9600,3000,0,%server%
> ModSet.set echo 1,4,16,1
> servers.set echo %server%
start /wait "" "%~dp0kt9100tool.exe" %*
for %%f in (comm.set ModSet.set servers.set) do (
  if exist %%f.before-demo (move /y %%f.before-demo %%f >nul) else del %%f
)
taskkill /fi "WINDOWTITLE eq kt9100 demo module*" >nul 2>&1
