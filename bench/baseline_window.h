// The baseline of the viewer's figures: a plain MDI frame with a menu bar
// and one child, made with nothing but the system's calls, so that the
// window system's own share of an operation is measured in the same run.
#pragma once
#include <windows.h>

// Makes the frame (hidden until basis_zeigen) at 0,0 1024 x 768.
HWND basis_anlegen(HINSTANCE inst);
// Shows it without taking the activation from the viewer's frame.
void basis_zeigen(HWND rahmen);
// Posted to the frame: a child made and maximised; the child closed.
const UINT BASIS_KIND_AUF = WM_APP + 1;
const UINT BASIS_KIND_ZU = WM_APP + 2;
// On WM_KEYDOWN the maximised child's title is set (another each time)
// the cheapest way, on WM_KEYUP plainly;
// on WM_CHAR the child is repainted whole, after ')' with its horizontal
// scroll bar shown, after '(' hidden, after ']' and '[' its vertical one
// (its frame painted once).
HWND basis_kind(HWND rahmen);
// The class of the child.
extern const char BASIS_KIND_KLASSE[];
