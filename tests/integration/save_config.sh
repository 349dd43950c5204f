#!/bin/bash
# --save-config writes the settings in force after the options, with and
# without a DVI file, starting from dvi.cnf or the file of --config.
. "$(dirname "$0")/lib.sh"
fresh_work

check() {  # case name, file, expected lines
    local name=$1 datei=$2
    shift 2
    if [ "$(cat "$datei" 2>/dev/null)" != "$(printf '%s\n' "$@")" ]; then
        fail "$name:"; diff <(printf '%s\n' "$@") "$datei"
    else
        echo "ok: $name"
    fi
}

# Lines that the options below do not touch.
S='#S A:\tex\texout\dvi\*.*'
G='#G 1.'
M='#M A:\tex\missing.fnt'
R='#R 1in,1in,,'
O='#O 0,A:\tex\img.ttp,20,'
N='#N 1011,1,00,,00,,00,,00,'
I='#I 100300,0300,1111'

"$BWRENDER" --save-config initial.cnf || fail "initial: exit status $?"
check "initial values" initial.cnf '#P ' '#Q ' "$S" "$G" "$M" '#A 101,101,,50,072' '#Z 1000' \
    '#F 10000001012400100108000000' "$R" '#L 0,0,,' "$O" "$N" "$I"

"$BWRENDER" --save-config opts.cnf -- '-fC:\fonts' -zr300 -zs360 -zicx -zl3 -t3 -m1200 -q -zw21cm -p29.7cm \
    || fail "options: exit status $?"
check "options" opts.cnf '#P C:\fonts' '#Q ' "$S" "$G" "$M" '#A 300,360,cx,30,072' '#Z 1200' \
    '#F 30000001012420100108000000' "$R" '#L 121cm,129.7cm,,' "$O" "$N" "$I"

# dvi.cnf of the working folder is read first; options act after it. Empty
# fields followed by a comma come back as 0.
cp opts.cnf dvi.cnf
"$BWRENDER" --save-config again.cnf -- -zr600 || fail "dvi.cnf: exit status $?"
check "dvi.cnf then options" again.cnf '#P C:\fonts' '#Q ' "$S" "$G" "$M" '#A 600,360,cx,30,072' '#Z 1200' \
    '#F 30000001012420100108000000' '#R 1in,1in,0,' '#L 121cm,129.7cm,0,' "$O" \
    '#N 1011,1,000,0,000,0,000,0,000,' "$I"

# --config replaces dvi.cnf.
mv dvi.cnf other.cnf
printf '#P D:\\tex\n' > dvi.cnf
"$BWRENDER" --config other.cnf --save-config cfg.cnf -- -zl2 || fail "--config: exit status $?"
grep -qx '#P C:\\fonts' cfg.cnf || fail "--config: dvi.cnf was read: $(head -1 cfg.cnf)"
grep -q '^#F 2' cfg.cnf && echo "ok: --config" || fail "--config: -zl2 lost"

# With a DVI file that cannot be opened the settings are written all the same.
"$BWRENDER" --save-config withdoc.cnf -- -zr300 "$WORK/none.dvi" 2>/dev/null
[ $? -eq 1 ] || fail "missing DVI file: exit status not 1"
grep -q '^#A 300,' withdoc.cnf && echo "ok: with a DVI file" || fail "with a DVI file: not written"
finish
