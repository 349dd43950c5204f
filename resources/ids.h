// Command, control and resource numbers shared by blattwerk.rc and the
// shell. Plain #defines, so that windres can read this header too.
#pragma once

// Menu commands, numbered as the string table's texts that describe them.
#define CM_NEBENEINANDER 2109
#define CM_UEBEREINANDER 2110
#define CM_KOPIE_AUSSCHNITT 2111
#define CM_KOPIE_GANZ 2112
#define CM_SUCHEN 2113
#define CM_ANSI_DUMP 2114
#define CM_GEHE_ZU 2115
#define CM_DRUCKEN 2116
#define CM_NEU_LESEN 2117
#define CM_INFO 2118
#define CM_SONSTIGES 2119
#define CM_RAENDER 2120
#define CM_WEITERSUCHEN 2121
#define CM_TEX_VERSION 2122
#define CM_LAYOUT 2123
#define CM_GROESSER 2124
#define CM_KLEINER 2125
#define CM_VORIGE 2126
#define CM_NAECHSTE 2127
#define CM_BEENDEN 2128
#define CM_SEITE_DRUCKEN 2130
#define CM_DRUCKER_SETUP 2131
#define CM_SCHLIESSEN 2132
#define CM_OEFFNEN 2133
#define CM_CNF_SICHERN 2134
#define CM_CNF_LADEN 2135
#define CM_SYMBOLE 2136
#define CM_BEENDEN2 2137
#define CM_INHALT 2138
// The keys Windows programs share: zoom 1:1, next and previous document
// window.
#define CM_EINS_ZU_EINS 2160
#define CM_NAECHSTES_FENSTER 2161
#define CM_VORIGES_FENSTER 2162
// The last documents under "Datei": 2170 to 2177, and the line below them.
#define CM_ZULETZT 2170
#define CM_ZULETZT_TRENNER 2178
// The parameter files listed in the "Optionen" popup: 2200, 2201, ...
#define CM_CNF_LISTE 2200

// Info line: frame and text of the status field.
#define IDC_STATUS_RAHMEN 300
#define IDC_STATUS_TEXT 304
// Button pictures: control id + 1000 normal, + 3000 pressed.
#define BMP_NORMAL 1000
#define BMP_GEDRUECKT 3000

// MDI client: control id and the id of the first child in the window list.
#define ID_MDI_CLIENT 3244
#define ID_ERSTES_KIND 4242

// Dialog templates of the settings dialogs.
#define DLG_GEHE_ZU 7000
#define DLG_TEX_VERSION 7300
// The box shown while a print job is sent.
#define DLG_DRUCK_ABBRUCH 7400
// The search and the text file of the document.
#define DLG_SUCHEN 7600
#define DLG_ANSI_DUMP 7700
// The document's bookmarks.
#define DLG_INHALT 7800

// Private message of the document window: recompute the scroll bars;
// lParam = outer width (low) and height (high). WM_USER + 11.
#define WM_SCROLLBARS 1035
// Private message of the document window: see whether its file changed.
#define WM_PRUEFE_DATEI 1036
// Private message of the frame: carry out a command line that another
// start handed on (lParam: a copy made with new[]).
#define WM_FREMDER_AUFRUF 1037
// Private message of the frame: a document window has gone.
#define WM_FENSTER_WEG 1038
// Timers: the frame's look at the files, a document window's mark.
#define TIMER_DATEIEN 1
#define TIMER_MARKE 2
// WM_COPYDATA from another start: its command line, zero-terminated.
#define KOPIE_KENNUNG 0x42576B31
#define KOPIE_GROESSTE 4096

// Class of the bitmap push buttons of the info line.
#define KNOPF_KLASSE "BlattwerkKnopf"
