// The Windows shell: process-wide handles and the window, dialog and
// drawing procedures that the shell's files share.
#pragma once
#include <windows.h>
#include <commdlg.h>

#include <cstdint>

#include "platform/win32_handles.h"

struct DVI_DOC;

extern HINSTANCE hInst;
extern HMENU hMenuDVI;
extern HMENU hMenuDVIWindow;  // the "Fenster" popup, extended by the MDI client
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

// Closes every document window; false when one is still being read.
bool close_all_docs();

void drawDoc(DVI_DOC* doc);

uint16_t CMUFileOpen(HWND hWnd, const char* Titel, char* szName, const char* szTemp);
uint16_t CMUFileSave(HWND hWnd, const char* Titel, char* szName, const char* szTemp, uint16_t* wFilterIndex);

// The picture push button of the info line (class KNOPF_KLASSE).
void register_bitmap_button(HINSTANCE inst);
