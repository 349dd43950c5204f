#!/bin/sh
# Checks that a program of the Win32 build is a 32-bit PE that needs no DLL
# beyond those of the system:  check-pe.sh OBJDUMP PROGRAM.exe
objdump=$1
exe=$2
header=$("$objdump" -p "$exe") || exit 1
echo "$header" | grep -q 'file format pei-i386' || { echo "$exe: not a 32-bit PE"; exit 1; }
status=0
for dll in $(echo "$header" | sed -n 's/^[[:space:]]*DLL Name: //p'); do
    case $(echo "$dll" | tr '[:lower:]' '[:upper:]') in
        KERNEL32.DLL | USER32.DLL | GDI32.DLL | MSVCRT.DLL | COMDLG32.DLL | SHELL32.DLL | \
        ADVAPI32.DLL | COMCTL32.DLL | WINSPOOL.DRV) ;;
        *) echo "$exe needs $dll"; status=1 ;;
    esac
done
[ $status -eq 0 ] && echo "$exe: PE32, system DLLs only"
exit $status
