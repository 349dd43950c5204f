// Control ids of the dialogs, shared by dialogs.rc and the dialog
// procedures. Plain #defines, so that windres can read this header too.
#pragma once

// Margins dialog (RandDialog).
#define IDC_D_RAND_L 10
#define IDC_D_RAND_O 11
#define IDC_RAND_L 12
#define IDC_RAND_O 13
// The "Hilfe" buttons, which do nothing.
#define IDC_HILFE 9

// Paths dialog (DLG_TEX_VERSION).
#define IDC_KRANICH 7301
#define IDC_REIHER 7302
#define IDC_EMTEX 7303
#define IDC_UNIX 7304
#define IDC_SKAL_EMTEX 7305
#define IDC_FONTPATH1 7306
#define IDC_FONTPATH2 7307
#define IDC_H_DPI 7308
#define IDC_V_DPI 7309
#define IDC_EM_X 7310
#define IDC_EM_Y 7311
#define IDC_TREIBER 7312
#define IDC_TOLERANZ 7313
#define IDC_MAG 7314
#define IDC_TDS 7315
#define IDC_FONT_MAKER 7316
#define IDC_EDITOR 7317
#define IDC_FARB_SPEC 7318
#define IDC_PSFIG_SPEC 7319
#define IDC_PS_SPEC 7320
#define IDC_GHOSTSCRIPT 7321
#define IDC_AENDERUNGEN 7322
#define IDC_PS_BILDER 7323

// Layout dialog (LayoutSetup).
#define IDC_STRIP 65530
#define IDC_LAY_ON 10
#define IDC_LAY_X 11
#define IDC_LAY_Y 12
#define IDC_TITEL_ON 13
#define IDC_LAY_BACK 14
#define IDC_SLOT_GRUPPE 16
#define IDC_MODULO 17
#define IDC_BLAETTERN 18
#define IDC_ABSCHALTEN 19

// Page dialog (DLG_GEHE_ZU).
#define IDC_SEITE 7001
#define IDC_PHYSIKALISCH 7002

// About box.
#define IDC_VERSION_TEXT 22001
#define IDC_INFO_RAHMEN 7100

// Bookmarks (DLG_INHALT).
#define IDC_INHALT_LISTE 7801

// Search dialog (DLG_SUCHEN).
#define IDC_SUCHTEXT 7601
#define IDC_GROSS_KLEIN 7602
#define IDC_VORWAERTS 7603
#define IDC_RUECKWAERTS 7604
// Text file dialog (DLG_ANSI_DUMP).
#define IDC_DUMP_DOKUMENT 7701
#define IDC_DUMP_SEITE 7702
