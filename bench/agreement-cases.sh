# What bench/agreement-matrix.sh and bench/agreement-unicode.sh share, sourced by both from the
# repository's root: the builds, the pinned fonts and the runs of every case with both builds.

# build_both TARGET... builds the Windows program and, in build/agreement, the Linux targets.
build_both() {
    scripts/windows-build.sh
    cmake --preset default -B build/agreement
    cmake --build build/agreement --target "$@"
}

# pin_fonts WORK FONT... lets both builds see only the font files given, through a private
# fontconfig set-up in WORK that Wine reads too.
pin_fonts() {
    local work=$1
    shift
    mkdir "$work/fonts"
    ln -s "$@" "$work/fonts/"
    cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<fontconfig>
  <dir>$work/fonts</dir>
  <cachedir>$work/cache</cachedir>
</fontconfig>
CONF
    export FONTCONFIG_FILE=$work/fonts.conf
}

# capture_cases WORK PREFIX runs every entry of the array cases ("OPTIONS<tab>FACE": the options
# split at blanks, the face one argument) with both builds: case i in WORK/i/linux and, under
# Wine with the prefix PREFIX (Wine keeps every font it has seen in its prefix, so each bench
# has one of its own), in WORK/i/windows; each build's status in WORK/i/linux.status and
# WORK/i/windows.status.
capture_cases() {
    local work=$1 prefix=$2 program=$PWD/build/agreement/glyphmill/glyphmill i status
    local -a options
    export WINEPREFIX=$prefix
    tests/windows/wine-prefix.sh "$WINEPREFIX" >&2
    : >"$work/jobs"
    for i in "${!cases[@]}"; do
        mkdir -p "$work/$i/linux" "$work/$i/windows"
        read -ra options <<<"${cases[$i]%%	*}"
        printf '%s' "$work/$i/windows" >>"$work/jobs"
        printf '\t%s' "${options[@]}" "${cases[$i]#*	}" >>"$work/jobs"
        printf '\n' >>"$work/jobs"
        status=0
        (cd "$work/$i/linux" && exec "$program" "${options[@]}" "${cases[$i]#*	}") \
            2>"$work/$i/linux.err" || status=$?
        echo "$status" >"$work/$i/linux.status"
    done
    tests/windows/wine-batch.sh build/windows/glyphmill/glyphmill.exe <"$work/jobs"
}
