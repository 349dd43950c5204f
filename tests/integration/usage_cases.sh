#!/bin/bash
# bwrender's command line: exit status and message for each case.
. "$(dirname "$0")/lib.sh"
need_fixtures
fresh_work
printf 'Kein DVI\n' > notdvi.dvi
: > empty.dvi
DVI=$FIXTURES/dvi
T=$(tree_options emtex)

# name | exit status | text expected on standard error | arguments
status_cases <<CASES
no_arguments|2|usage: bwrender|
unknown_option|2|unknown option --bogus|--bogus $DVI/plain_fonts.dvi
options_only|2|no DVI file given|-- -q -zr300
more_than_30_words|2|more than 30 options and file names|-- $(printf -- '-q %.0s' {1..30}) $DVI/plain_fonts.dvi
nothing_after_the_end_of_options|2|no DVI file given|--stats --
zoom_zero|2|--zoom takes a step from 1 to 8|--zoom 0 $DVI/plain_fonts.dvi
zoom_nine|2|--zoom takes a step from 1 to 8|--zoom=9 $DVI/plain_fonts.dvi
zoom_not_a_number|2|--zoom takes a step from 1 to 8|--zoom 2x $DVI/plain_fonts.dvi
zoom_without_value|2|--zoom needs a value|--zoom
pages_zero|2|--pages takes page numbers|--pages 0 $DVI/plain_fonts.dvi
pages_backwards|2|--pages takes page numbers|--pages 5-3 $DVI/plain_fonts.dvi
pages_trailing_comma|2|--pages takes page numbers|--pages 1, $DVI/plain_fonts.dvi
pages_letters|2|--pages takes page numbers|--pages one $DVI/plain_fonts.dvi
out_without_number|2|--out needs one %d|--out page.pbm $DVI/plain_fonts.dvi
out_two_numbers|2|--out needs one %d|--out p%d-%d.pbm $DVI/plain_fonts.dvi
out_other_conversion|2|--out allows only %d, %s and %%|--out p%x%d.pbm $DVI/plain_fonts.dvi
out_long_width|2|--out allows only|--out p%0123d.pbm $DVI/plain_fonts.dvi
out_other_format|2|--out must end in .pbm or .png|--out p%d.jpg $DVI/plain_fonts.dvi
out_several_files_need_name|2|--out needs %s for several DVI files|--out p%d.pbm $DVI/plain_fonts.dvi $DVI/magnified.dvi
jobs_negative|2|--jobs takes a number of processes from 0 to 256|--jobs -1 $DVI/plain_fonts.dvi
jobs_letters|2|--jobs takes a number of processes from 0 to 256|--jobs 2x $DVI/plain_fonts.dvi
jobs_too_many|2|--jobs takes a number of processes from 0 to 256|--jobs=257 $DVI/plain_fonts.dvi
config_missing|2|cannot read the parameter file|--config $WORK/none.cnf $DVI/plain_fonts.dvi
not_a_dvi_file|1|Die ist keine DVI-Datei!|-- $T $WORK/notdvi.dvi
empty_file|1||-- $T $WORK/empty.dvi
no_such_file|1|Kann Datei nicht öffnen! (Falscher Pfad?)|-- $T $WORK/none.dvi
page_beyond_the_end|1|Unbekannte Seite! (Dateiende erreicht?)|--pages 2-4 -- $T $DVI/plain_fonts.dvi
output_folder_missing|1|cannot write $WORK/none/p1.pbm|--pages 1 --out $WORK/none/p%d.pbm -- $T $DVI/plain_fonts.dvi
one_bad_file_of_two|1|Die ist keine DVI-Datei!|-- $T $WORK/notdvi.dvi $DVI/plain_fonts.dvi
print_range|2|Kein Drucker: es wird nichts gedruckt!|--out $WORK/pr%d.pbm -- $T -b1 -e2 $DVI/plain_fonts.dvi
print_range_reversed_side_by_side|2|Kein Drucker|-- $T -e2 -r -d $DVI/plain_fonts.dvi
print_range_switched_off|0||--pages 1 -- $T -b1 -n $DVI/plain_fonts.dvi
protocol_on_standard_error|0|Lese Seite 1|--verbose --pages 1 -- $T $DVI/plain_fonts.dvi
all_pages|0||-- $T $DVI/plain_fonts.dvi
some_pages|0||--pages 3,1-2 $T $DVI/plain_fonts.dvi
thirty_words|0||-- $(printf -- '-q %.0s' {1..29}) $DVI/plain_fonts.dvi
save_config_only|0||--save-config $WORK/s.cnf -- -zr300
CASES
# A print range writes no page.
ls "$WORK"/pr*.pbm >/dev/null 2>&1 && fail "print_range: pages were written"
finish
