# Shared by the integration tests. The test sets BWRENDER, INK_COMPARE,
# FIXTURES and WORK (its own empty folder) in the environment.
set -u
SKIP=77
fehler=0

need_fixtures() {
    if [ ! -f "$FIXTURES/fixtures.stamp" ]; then
        echo "no fixtures in $FIXTURES (build with -DBW_FIXTURES=ON)"
        exit $SKIP
    fi
}

fresh_work() {
    rm -rf "$WORK"
    mkdir -p "$WORK"
    cd "$WORK"
}

# The options that point the engine at one of the font trees at 300 dpi.
tree_options() {  # kranich|reiher|emtex
    local v
    case $1 in kranich) v=1 ;; reiher) v=2 ;; emtex) v=3 ;; esac
    echo "-q -zr300 -zs300 -zicx -zl$v -f$FIXTURES/trees/$1"
}

# bwrender once for each line of a table on standard input,
#   name | exit status | text expected on standard error | arguments
# (an empty text: any); the arguments are split as the shell splits them.
status_cases() {
    local name status text args err got
    while IFS='|' read -r name status text args; do
        [ -z "$name" ] && continue
        eval "set -- $args"
        err=$("$BWRENDER" "$@" 2>&1 >/dev/null)
        got=$?
        if [ "$got" != "$status" ]; then
            fail "$name: exit status $got, expected $status; stderr: $err"
        elif [ -n "$text" ] && [[ "$err" != *"$text"* ]]; then
            fail "$name: stderr lacks \"$text\": $err"
        else
            echo "ok: $name"
        fi
    done
}

fail() {
    echo "FAIL: $*"
    fehler=1
}

finish() {
    [ $fehler -eq 0 ] && echo "all passed"
    exit $fehler
}

# Runs the reference renderer on pages of a DVI file with the fixture PK
# fonts only (it makes none of its own): ref<N>.png in folder $2.
reference_pages() {  # dvi folder [dvipng page options]
    local dvi=$1 ziel=$2
    shift 2
    mkdir -p "$ziel"
    PKFONTS=$FIXTURES/pk: VFFONTS=$FIXTURES/vf: MKTEXPK=0 TEXMFVAR=$FIXTURES/texmf-var \
        dvipng --freetype0 -Q 1 -D 300 -T 8.5in,11in -O 1in,1in -q* "$@" -o "$ziel/ref%d.png" "$dvi" >/dev/null
}
