#!/usr/bin/env bash
# Fails when a Windows binary imports a DLL that is not part of Windows (the MinGW runtimes
# libgcc_s, libstdc++ and libwinpthread would have to be copied beside it), or when a plug-in
# lacks the entry points its hosts look up.
#   check-windows-binaries.sh OBJDUMP VST3_DLL VST2_DLL PROGRAM...
set -euo pipefail
objdump=$1
vst3=$2
vst2=$3
shift 3

# Windows' own DLLs, as the framework and the C runtime use them.
systemDlls='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|shlwapi|version|winmm|wininet|ws2_32|wsock32|imm32|rpcrt4|dxgi|d2d1|dwrite|d3d11|opengl32|setupapi|uuid|crypt32|bcrypt|msvcrt|dwmapi|uxtheme|iphlpapi|mpr|netapi32|winspool\.drv|api-ms-win-[a-z0-9-]+)\.dll$'
failed=0

for binary in "$vst3" "$vst2" "$@"; do
    while read -r dll; do
        if ! [[ ${dll,,} =~ $systemDlls ]]; then
            echo "$(basename "$binary") imports $dll, which is not part of Windows"
            failed=1
        fi
    done < <("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done

exportsOf() { "$objdump" -p "$1" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '{print $NF}'; }

for symbol in GetPluginFactory InitDll ExitDll; do
    exportsOf "$vst3" | grep -qx "$symbol" || { echo "the VST3 DLL does not export $symbol"; failed=1; }
done
exportsOf "$vst2" | grep -qx VSTPluginMain || { echo "the VST2 DLL does not export VSTPluginMain"; failed=1; }

exit $failed
