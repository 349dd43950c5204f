// The Windows shell: process-wide handles and the window, dialog and
// drawing procedures that the shell's files share.
#pragma once
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstdint>
#include <vector>

#include "platform/win32_handles.h"

struct DVI_DOC;

extern HINSTANCE hInst;
extern HMENU hMenuDVI;
extern HMENU hMenuDVIWindow;  // the "Fenster" popup, extended by the MDI client
const int FENSTER_POPUP = 3;  // the position of "&Fenster" in MenuDVI
extern PRINTDLGA PDlg;        // printer set-up, kept between uses

// Set when "Beenden" had to wait for a document being read; the frame
// quits once the last reader has returned.
extern bool quit_pending;

// The handles of win32_handles.h as the types of the system.
inline HWND frame_hwnd() { return reinterpret_cast<HWND>(hwndFrame); }
inline HWND client_hwnd() { return reinterpret_cast<HWND>(hwndClient); }
inline HWND info_hwnd() { return reinterpret_cast<HWND>(hwndInfo); }

LRESULT CALLBACK FrameWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK InfoDlgProc(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK CloseEnumProc(HWND hwnd, LPARAM lParam);
LRESULT CALLBACK DVIWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Closes every document window; false when one is still being read
// (that one closes as soon as its reader has returned).
bool close_all_docs();

// The document bound to a document window, or null once it was freed.
DVI_DOC* doc_of(HWND hwnd);

// A document window's extra words: its document record and its slots.
const int DOC_WORT = 0;
const int FAECHER_WORT = sizeof(LONG_PTR);
const int DOC_EXTRA = 2 * sizeof(LONG_PTR);
// The slots of a document window, each a value or a pointer owned by
// the file that sets it (0: none). Made with the window (false: no
// memory) and freed with it; whatever a slot still holds by then is
// that file's to free before.
enum FACH {
    FACH_BELEGT,       // readers started by the shell
    FACH_OEFFNEN,      // the dispatcher call that made the window
    FACH_FUND,         // the match marked by a search
    FACH_MARKE,        // the mark of a source link
    FACH_AENDERUNGEN,  // the marks of what changed on reading again
    FACH_WACHE,        // the folder watch
    FACH_BILD,         // the shrunk picture
    FACH_STEMPEL,      // the file stamp
    FACH_VERWEISE,     // the links and the places visited
    FAECHER
};
bool faecher_anlegen(HWND hwnd);
void faecher_freigeben(HWND hwnd);
uintptr_t fach(HWND hwnd, FACH f);
void setze_fach(HWND hwnd, FACH f, uintptr_t wert);
// The slot's value, the slot emptied.
uintptr_t nimm_fach(HWND hwnd, FACH f);

// Frees the window's document and shows the no-document state; false
// (and the close is only noted) while the document is being read.
bool schliesse_doc(HWND hwnd);

// Marks a document window as in use by a reader that the shell started;
// a close request meanwhile waits until the last user has returned.
void belegt_anfang(HWND hwnd);
void belegt_ende(HWND hwnd);
bool ist_belegt(HWND hwnd);
// Stamps a new document window with the dispatcher call that made it, so
// that it counts as being read until that call has returned.
void stempel_oeffnen(HWND hwnd);
// The dispatcher call that made the window has not returned yet.
bool wird_geoeffnet(HWND hwnd);
// process_cmd for the frame on a copy of `text`, then the closes and the
// quit that had to wait for it.
// With von_aussen the command line came from another start (open
// documents are brought to the front, not opened again).
void oeffne_befehl(const char* text, bool von_aussen = false);
// One file, a path from a dialog or a drop: opened as one name, blanks
// and all (quoted for the dispatcher, whose command strings split at
// blanks).
void oeffne_datei(const char* pfad);
// The document windows of the MDI client.
std::vector<HWND> dokument_fenster();
// Binds a document record to its window (null: none any more).
void binde_doc(HWND hwnd, DVI_DOC* doc);

// Reading a rewritten file again: the window's file stamp (taken when the
// window is made, before its file is read), the look at one window's file
// (sofort: read it even when its stamp is unchanged), and at every window.
void merke_stempel(HWND hwnd);
void vergiss_stempel(HWND hwnd);
void pruefe_datei(HWND hwnd, bool sofort);
void pruefe_alle_dateien();
// Idle time: the fingerprints of a file read a page at a time, taken soon
// after it was read (before TeX can start on it again); true when it took
// a step.
bool merke_im_leerlauf(HWND hwnd);
// The system's notification of changes in the folder of the window's
// file: the window is asked to look at its file (WM_PRUEFE_DATEI) when
// something changed there; it says when it has looked.
void beobachte_ordner(HWND hwnd, const char* datei);
void wache_gesehen(HWND hwnd);
void ende_beobachtung(HWND hwnd);
// The mark of the forward search, drawn over the page while it lasts.
void zeichne_marke(HWND hwnd);
void ende_marke(HWND hwnd);
// Scrolls one axis so that display position p is in view, a third in.
void in_sicht(HWND hwnd, int bar, int p, int ausdehnung);
// Suchen (the dialog, then the search), Weitersuchen, ANSI-Dump; each
// stops the search or writing that runs in the window instead.
void suchen_dialog(HWND hwnd, DVI_DOC* doc);
void weitersuchen(HWND hwnd, DVI_DOC* doc);
void ansi_dump(HWND hwnd, DVI_DOC* doc);
// The mark of the last match, inverted over the page until the next
// command: the part of the client area a paint is about to draw (taken
// before the paint; null without a mark), the inversion after it, the end.
HRGN fund_vor_paint(HWND hwnd);
void zeichne_fund(HWND hwnd, HRGN neu);
void ende_fund(HWND hwnd);
// The links of the page shown: the hand pointer over one (true when set),
// its target in the info line as the mouse moves, a press on one follows
// it (true when there was one); whether the last press followed a link
// (its double click is no inverse search). Pages left are kept as places
// (seite with the scroll positions) to go back (Alt+Left) and forward
// (Alt+Right) through; false when the window has no document.
bool verweis_cursor(HWND hwnd);
void verweis_zeigen(HWND hwnd, int x, int y);
bool verweis_klick(HWND hwnd, int x, int y);
// Idle time: reads the links of the window's document when they are not
// read yet and the file is held whole, giving way to any message; true
// when it read them.
bool verweise_im_leerlauf(HWND hwnd);
bool klick_folgte_verweis(HWND hwnd);
void ort_verlassen(HWND hwnd, int32_t seite, int x, int y);
bool wandern(HWND hwnd, bool zurueck);
void vergiss_verweise(HWND hwnd);
// "Inhalt...": the document's bookmarks, indented by depth; the one
// chosen is gone to as a link to its place.
void inhalt_dialog(HWND hwnd);
// Inverse search at a point of the client area.
void rueckwaerts_klick(HWND hwnd, int x, int y);
// What is remembered between runs (remembered.cpp): read at start-up,
// written when the frame goes; the frame's place and size (false: none
// remembered), the zoom step of a new window and the last one used, the
// open dialog's folder, and the last documents under "Datei" (ids from
// CM_ZULETZT; zuletzt_oeffnen takes such an id, false for another).
void stand_laden();
void stand_sichern();
// Everything remembered forgotten, as for a new user.
void stand_vergessen();
bool gemerkter_rahmen(RECT* r, bool* maximiert);
void zoom_fuer_neues_fenster(DVI_DOC* doc);
void merke_zoom(uint32_t stufe);
const char* gemerkter_ordner();
void merke_ordner(const char* datei);
void merke_dokument(const char* datei);
bool zuletzt_oeffnen(int id);

// The info line follows the active document window (aktiv: the one
// becoming active, null when none is left).
void infozeile_bei_aktivierung(HWND hwnd, HWND aktiv);
// Carries out the closes (and the quit) that waited for a reader.
void erledige_wartende();
// Once no document window is left: the client area repainted empty, its
// scroll bars gone.
void leere_arbeitsflaeche();

// One step of reading ahead in idle time (the queue is empty): true when
// something was read or tried, so that the loop asks again.
bool lies_voraus_im_leerlauf();
// Memory reclamation for the program, the pictures made ahead first.
void init_voraus();

// Paints the document window from the display buffer. A window that
// cannot be drawn (no document, no buffer) is only validated.
void drawDoc(DVI_DOC* doc);
bool doc_zeichenbar(const DVI_DOC* doc);
// Releases the shrunk picture kept for the window's zoom steps 3, 5 to 8.
void vergiss_bild(HWND hwnd);
// Makes ahead, in idle time, the display buffer of page `seite` at the
// window's zoom steps and, at the steps that shrink it, the shrunk
// picture with its copy in the screen's format; they are taken when that
// page is shown next. The picture is dropped once the window shows a
// page it does not follow or other zoom steps. 1 made or held already,
// -1 nothing to make (no bitmap) or no memory.
int16_t bild_vorbereiten(HWND hwnd, DVI_DOC* doc, int32_t seite);
// Memory reclamation: drops every picture and display buffer made ahead;
// how many.
int vorraete_frei();

// The scroll bars of a document window for outer size cx_aussen x cy_aussen,
// and one scroll request.
void berechne_rollbalken(HWND hwnd, DVI_DOC* doc, uint16_t cx_aussen, uint16_t cy_aussen);
void rolle(HWND hwnd, DVI_DOC* doc, int bar, int anfrage, int daumen);
// The furthest position of a bar; 0 while it is hidden.
int32_t rollgrenze(HWND hwnd, int bar);
// Shows page `ziel` of the window's document (as the page commands do);
// true when another page is shown now. The window may be gone afterwards
// when a close waited for the reading.
bool zeige_seite_im_fenster(HWND hwnd, DVI_DOC* doc, int32_t ziel);
// Keys of the document window (Page Up and Down, arrows, Home and End);
// false for a key it does not take. The mouse wheel: scrolls, with Ctrl
// zooms, with Shift scrolls sideways.
bool taste_im_fenster(HWND hwnd, WPARAM taste);
void rad_im_fenster(HWND hwnd, WPARAM wParam);

// The file dialogs' name buffers hold 256 bytes: szName must be as large.
// The open dialog starts in `ordner` when one is given.
uint16_t CMUFileOpen(HWND hWnd, const char* Titel, char* szName, const char* szTemp, const char* ordner = nullptr);
uint16_t CMUFileSave(HWND hWnd, const char* Titel, char* szName, const char* szTemp, uint16_t* wFilterIndex);
// The save dialog's split of a proposed path: the name after the last "\"
// or ":", the directory before the last "\" (a root with its "\"); false
// when the path names no directory. Both buffers hold `groesse` bytes.
bool teile_pfad(const char* pfad, char* verzeichnis, char* name, size_t groesse);

// The picture push button of the info line (class KNOPF_KLASSE).
void register_bitmap_button(HINSTANCE inst);
// Whether the button shows its disabled look.
bool knopf_grau(HWND knopf);
// FrameDVI, ChildDVI and the picture button.
void registriere_klassen(HINSTANCE inst);
// Lists the "*.cnf" files beside PARA_DAT in "Optionen" (ids from 2200)
// and leaves the pattern "*.cnf" of that directory in PARA_DAT.
void liste_cnf_dateien();
// The directory of the parameter files listed in "Optionen" (with its
// trailing separator), and the one chosen from that list.
extern char cnf_verzeichnis[MAX_PATH];
void lade_gelistete_cnf(int nr);
// "dvi.cnf" beside the program; false when its path is not known.
bool cnf_beim_programm(char* pfad, size_t groesse);
// The parameter file read at start-up (empty when there was none), and
// the name "Einstellungen sichern" proposes: the file in use, or while the
// settings dialogs start from the pattern, the file read at start-up.
extern char cnf_gelesen[MAX_PATH];
const char* vorschlag_zum_sichern();
