@echo off
rem Starts the board simulator with a full board that Tavi clears whole, to
rem the right of where Tavi's window opens. Then run tavi.exe and press Home.
start "" "%~dp0boardsim.exe" --board "%~dp0board.txt"
