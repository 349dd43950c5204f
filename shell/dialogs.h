// The modal dialogs of the previewer and the tab strip of the layout
// dialog.
#pragma once
#include <windows.h>

struct DVI_DOC;

// Runs the dialog of command 2118 (about box), 2120 (margins), 2122
// (paths, TeX version, graphics), 2123 (layout) with `owner`, or 2115
// (go to page) for `doc` shown in the window `owner`. 1 when the command
// is one of these, else 0.
int dialog_befehl(HWND owner, int befehl, DVI_DOC* doc);

// The window class "Wechselknopf"; registering twice does no harm.
void registriere_wechselknopf(HINSTANCE inst);

INT_PTR CALLBACK StdDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RandDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SpecialDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK GotoDialog(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LayoutSetup(HWND hdlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK WechselknopfWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The strip's private messages.
constexpr UINT WK_WAEHLE = WM_USER + 1;   // 1025: select label wParam; also the notification
constexpr UINT WK_FRAGE = WM_USER + 2;    // 1026: the selected label
constexpr UINT WK_RESET = WM_USER + 3;    // 1027: no labels, no selection
constexpr UINT WK_ANHAENGEN = WM_USER + 4;  // 1028: append label lParam

// True while the strip's notification is being delivered.
bool wk_meldet();

// OK and Cancel of a settings dialog: OK takes the fields (`uebernimm`)
// and ends the dialog with `ok_wert`, Cancel ends it with 0. TRUE when the
// command was one of the two.
BOOL ok_oder_abbruch(HWND hdlg, WPARAM wParam, void (*uebernimm)(HWND), INT_PTR ok_wert);

// Reads control `id` of `hdlg` into a buffer of `groesse` bytes.
void lies_feld(HWND hdlg, int id, char* ziel, int groesse);
