# shellcheck shell=bash
# What bench/agreement.sh reads from each run's traces, sourced by it and by its test: the font
# file each build opened and the last line each build wrote of its own. Paths may hold blanks
# ("Anonymous Pro.ttf"), so each is passed on whole, one a line.

# linux_font TRACE: the last font file that strace saw the Linux build open.
linux_font() {
    sed -n 's/^[0-9]* *openat([^"]*"\([^"]*\)".*= [0-9][0-9]*$/\1/p' "$1" |
        grep -iE '\.(ttf|ttc|otf|otc|pfb|pfa|fon|fnt|pcf|pcf\.gz|bdf|bdf\.gz|otb)$' | tail -n 1 |
        xargs -r -d '\n' realpath
}

# windows_font ERR: the font file that Wine's font mapper chose, from its trace in ERR. Wine
# names it as a Windows path: drive Z: is the Linux root, C: the prefix $WINEPREFIX.
windows_font() {
    grep -a 'select_font Chosen:' "$1" | tail -n 1 | sed 's/.*(L"\(.*\)"\/[^"]*$/\1/' |
        sed -e 's/\\\\/\//g' -e 's|^/??/Z:||' -e "s|^/??/C:/windows/fonts/|$WINEPREFIX/drive_c/windows/Fonts/|I" -e "s|^/??/C:|$WINEPREFIX/drive_c|" |
        xargs -r -d '\n' realpath
}

# own_line ERR: the last line of ERR that the program wrote itself, without its CR: its messages
# begin with "glyphmill: ", Wine's debug lines and the lines that continue them ("    Height =
# 13") do not. Where Wine did not start at all, the line that says so.
own_line() {
    local line
    line=$(grep -a -m 1 'failed to map the shared user data' "$1" || true)
    if [ -z "$line" ]; then line=$(grep -a '^glyphmill: ' "$1" | tail -n 1 || true); fi
    printf '%s' "${line//[$'\r\t']/}"
}
