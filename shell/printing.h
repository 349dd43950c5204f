// Printing the displayed page of a document window (command 2130).
#pragma once
#include <windows.h>

#include <cstdint>

struct DVI_DOC;

// The protocol line when the printer cannot be opened or fails.
extern const char* const DRUCKER_FEHLER;

// Draws the displayed page at (0, 0) of a printer device context on
// which a document and a page were started: one device pixel per page
// pixel, the zoom step of the window restored afterwards. Prints nothing
// without a page record or display buffer.
void PrintDocPage(HDC hdc, DVI_DOC* doc);
// The same with a result: 1 drawn, 0 nothing to print, -1 the device
// refused the picture.
int16_t drucke_seitenbild(HDC hdc, DVI_DOC* doc);

// One print job on the printer device context `hdc` (not yet started):
// `anzahl` sheets of the displayed page, the job named by doc->titel.
// 1 printed; 0 nothing to print, -1 the printer failed: the job is
// withdrawn and a protocol line says why.
int16_t drucke_job(HDC hdc, DVI_DOC* doc, int anzahl);

// One job on `hdc` (not yet started) with the pages `seiten` (physical
// indices) in this order, two side by side on a sheet when `doppelt`;
// the page shown before is shown again afterwards. Results as drucke_job.
int16_t drucke_seiten(HDC hdc, DVI_DOC* doc, const int32_t* seiten, int32_t anzahl, int16_t doppelt);

// The same with `kopien` copies of the pages: each copy whole when
// `sortiert`, else every sheet `kopien` times in a row.
int16_t drucke_kopien(HDC hdc, DVI_DOC* doc, const int32_t* seiten, int32_t anzahl, int16_t doppelt, int kopien,
                      bool sortiert);

// The box "Blattwerk druckt" of a job: shown from abbruch_anfang to
// abbruch_ende; abbruch_gewuenscht says whether its button was pressed
// since. abbruch_fenster is the box while shown, else null.
void abbruch_anfang();
bool abbruch_gewuenscht();
void abbruch_ende();
// Lets every waiting message through (the other windows have their turn,
// the box its button), until the box's button is pressed.
void abbruch_blick();
HWND abbruch_fenster();

// A second record over the file of `vorlage`, at the resolution h_dpi x
// v_dpi, without a window: null when the file cannot be read or one of
// its fonts is not found there (nor made by the font maker). Release it
// with druck_doc_schliessen.
DVI_DOC* druck_doc_oeffnen(const DVI_DOC* vorlage, int32_t h_dpi, int32_t v_dpi);
// Physical page `seite` of such a record: 1 rendered with every
// character, 0 not (the page may then be printed from the window).
int16_t druck_doc_seite(DVI_DOC* d, int32_t seite);
// Releases that page's bitmap and picture once printed: a long range
// holds one page at the printer's resolution at a time.
void druck_doc_seite_frei(DVI_DOC* d, int32_t seite);
void druck_doc_schliessen(DVI_DOC* d);

// Command 2116 of the window `hwnd` showing `doc`: the print dialog on
// PDlg with the document's pages (from the displayed page to the last),
// copies and printer; then one job with the pages chosen. 1 printed,
// 0 nothing printed (cancelled, no page in the range, the document
// busy), -1 the printer could not be opened or failed.
int16_t drucke_mit_dialog(HWND hwnd, DVI_DOC* doc);

// The orientation of the document's page, and its paper where the
// printer has it (A3, A4, A5, B5, letter, legal), into PDlg's device mode
// for the next print dialog and job.
void papier_einstellen(DVI_DOC* doc);
// The displayed page's number as the print dialogs number the pages:
// TeX's page number, or its position from 1 (the whole page table is
// built for it).
WORD druck_nummer(DVI_DOC* doc);

// Command 2130 of the window `hwnd` showing `doc`: the print dialog on
// PDlg with the displayed page as its range (and nothing else to choose),
// then one job named by the document's title with the page.
// 1 printed, 0 nothing printed (cancelled, nothing to print, the
// document busy), -1 the printer failed. The document may be gone
// afterwards (a close that waited for the dialog).
int16_t drucke_aktuelle_seite(HWND hwnd, DVI_DOC* doc);
