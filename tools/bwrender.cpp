// bwrender: renders pages of DVI files with the viewer's engine and
// writes them as PBM or PNG files.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "config/param_file.h"
#include "core/dvi_doc.h"
#include "core/runtime.h"
#include "engine/dispatcher.h"
#include "engine/document.h"
#include "engine/page_bitmap.h"
#include "engine/page_prints.h"
#include "engine/pages.h"
#include "engine/placement.h"
#include "fonts/failed_fonts.h"
#include "fonts/missing.h"
#include "fonts/tds_index.h"
#include "engine/reclaim.h"
#include "text/table.h"
#include "platform/platform.h"
#include "render/display_buffer.h"
#include "render/display_shrink.h"
#include "render/change_areas.h"
#include "render/image.h"
#include "render/ps_figure.h"
#include "render/ps_page.h"
#include "tools/compare.h"
#include "tools/display_headless.h"
#include "tools/jobs.h"
#include "tools/out_pattern.h"
#include "tools/page_image.h"
#include "tools/page_list.h"
#include "tools/render_options.h"
#include "tools/tds_setup.h"
#include "tools/link_cli.h"
#include "tools/text_cli.h"
#include "tools/text_out.h"

namespace {

using Uhr = std::chrono::steady_clock;

struct LAUF {
    RENDER_OPTIONS o;
    PAGE_LIST seiten;
    int status = 0;  // exit status
    bool fehlt = false;  // a page was rendered with missing fonts or characters
    int gemeldet = 0;    // missing fonts reported so far
    int bilder = 0;      // images not shown, reported so far
    long unbekannt = 0;  // characters missing from their fonts, reported so far
    long figuren = 0;    // PostScript figures not drawn, seen so far
    long gerendert = 0;
    Uhr::duration render{}, schreiben{};
};

long ms(Uhr::duration d) { return (long)std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); }

// Pages of a document whose table is complete: the leading entries.
int32_t seitenzahl(DVI_DOC* doc) {
    goto_page(doc, KEINE_SEITE);
    int32_t n = 0;
    while (n < doc->limit_seiten && doc->seiten[n]) n++;
    return n;
}

// The document's file as the command named it.
std::string datei_name(const LAUF& l, DVI_DOC* doc) {
    for (int i = 0; i < headless_doc_count(); i++)
        if (headless_doc(i) == doc && i < (int)l.o.dvi_names.size()) return l.o.dvi_names[i];
    return text_utf8(doc->datei);
}

// The DVI file of a record's name, as the command named it.
std::string dvi_name(const LAUF& l, const char* datei) {
    for (int i = 0; i < headless_doc_count(); i++)
        if (headless_doc(i) && std::strcmp(headless_doc(i)->datei, datei) == 0) return datei_name(l, headless_doc(i));
    return text_utf8(datei);
}

// Each missing font once: file, font and resolution; each image that
// could not be shown once: file, image and why.
void melde_fehlende(LAUF& l) {
    for (; l.gemeldet < fehlende_fonts(); l.gemeldet++) {
        const FEHLENDER_FONT* f = fehlender_font(l.gemeldet);
        melde(dvi_name(l, f->dvi) + ": font " + text_utf8(f->font) + " at " + std::to_string(f->dpi) + " dpi not found");
    }
    for (; l.bilder < fehlende_bilder(); l.bilder++) {
        const FEHLENDES_BILD* b = fehlendes_bild(l.bilder);
        melde(dvi_name(l, b->dvi) + ": image " + text_utf8(b->datei) + " " + b->grund);
    }
}

bool hat_fehlende(DVI_DOC* doc) {
    for (int i = 0; i < fehlende_fonts(); i++)
        if (std::strcmp(fehlender_font(i)->dvi, doc->datei) == 0) return true;
    for (int i = 0; i < fehlende_bilder(); i++)
        if (std::strcmp(fehlendes_bild(i)->dvi, doc->datei) == 0) return true;
    return false;
}

int schreibe_seite(LAUF& l, DVI_DOC* doc, SEITE* s, int32_t nr) {
    std::string name = out_name(l.o.out, nr, datei_name(l, doc));
    int32_t f = doc->status.vfaktor;
    int gut;
    if (out_format(l.o.out) == FORMAT_PBM) {
        gut = write_pbm(name.c_str(), s);
    } else if (f <= 1) {
        gut = write_png_bits(name.c_str(), s);
    } else {
        ANZEIGE_BILD bild = {};
        copy_to_display_buffer(doc);
        gut = display_bild(doc, &bild) == 1 && write_png_grey(name.c_str(), bild);
        anzeige_bild_frei(&bild);
    }
    if (!gut) melde("cannot write " + name);
    return gut;
}

// Renders physical page nr (from 1), writes it, releases its memory.
int rendere_seite(LAUF& l, DVI_DOC* doc, int32_t nr, int32_t anzahl) {
    std::string wo = datei_name(l, doc) + ": page " + std::to_string(nr) + ": ";
    if (nr > anzahl) {
        char text[256];
        load_text(3216, text);
        melde(wo + text_utf8(text));
        return 0;
    }
    if (l.o.zoom > 0 || !l.o.zoom_option) {
        int32_t z = l.o.zoom > 0 ? l.o.zoom : 1;
        doc->status.hfaktor = z;
        doc->status.vfaktor = z;
    }
    Uhr::time_point t0 = Uhr::now();
    int16_t r = read_page(doc, nr - 1);
    l.render += Uhr::now() - t0;
    melde_boxen();
    melde_fehlende(l);
    // Also those of a page drawn while the document was opened.
    long unbekannt = unbekannte_zeichen() - l.unbekannt;
    l.unbekannt += unbekannt;
    if (unbekannt > 0) {
        melde(wo + std::to_string(unbekannt) + " characters missing from their fonts");
        l.fehlt = true;
    }
    if (hat_fehlende(doc)) l.fehlt = true;
    // A figure drawn as its frame only counts as a missing font does.
    if (ps_figuren_fehlend() != l.figuren) {
        l.figuren = ps_figuren_fehlend();
        l.fehlt = true;
    }
    SEITE* s = doc->seiten[nr - 1];
    int gut = 1;
    if (r != 0 || !s->bitmap) {
        melde(wo + "not rendered");
        gut = 0;
    } else if (s->parts != 1) {
        melde(wo + "only part of the page fits into memory");
        gut = 0;
    } else if (!l.o.out.empty()) {
        Uhr::time_point t1 = Uhr::now();
        gut = schreibe_seite(l, doc, s, nr);
        l.schreiben += Uhr::now() - t1;
    }
    if (gut) l.gerendert++;
    free_display_buffer(doc);
    free_bitmap(s);
    return gut;
}

// One document's pages in memory at a time: the others' are released.
void nur_seiten_von(DVI_DOC* doc) {
    for (int i = 0; i < headless_doc_count(); i++)
        if (headless_doc(i) != doc) headless_seiten_frei(headless_doc(i));
}

void rendere_dokument(LAUF& l, DVI_DOC* doc) {
    nur_seiten_von(doc);
    if (!doc->seiten) {  // the opening failed; its last protocol line says why
        const char* grund = doc->info && doc->info[0] ? doc->info : "not opened";
        melde(datei_name(l, doc) + ": " + text_utf8(grund));
        l.status = 1;
        return;
    }
    Uhr::time_point t0 = Uhr::now();
    int32_t anzahl = seitenzahl(doc);
    l.render += Uhr::now() - t0;
    if (anzahl == 0) {  // a damaged file whose pages were all lost
        melde(datei_name(l, doc) + ": no page found");
        l.status = 1;
        return;
    }
    std::vector<int32_t> nummern = page_numbers(l.seiten, anzahl);
    JOBS j;
    j.einmal = !l.o.verbose;
    long offen = unbekannte_zeichen() - l.unbekannt;
    jobs_teilen(j, jobs_zahl(l.o.jobs), nummern, doc, offen);
    l.unbekannt = unbekannte_zeichen() - jobs_offen(j);  // reported with the first task only
    jobs_fremde_frei(j, nummern, doc);
    LAUF vorher = l;
    for (size_t i = 0; i < nummern.size(); i++) {
        if (!jobs_meine(j, i)) continue;
        if (!rendere_seite(l, doc, nummern[i], anzahl)) l.status = 1;
        jobs_fertig(j, i);
    }
    // A worker ends in jobs_schluss; the parent adds up every share.
    JOB_ZAHLEN z;
    z.seiten = l.gerendert - vorher.gerendert;
    z.render_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(l.render - vorher.render).count();
    z.schreiben_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(l.schreiben - vorher.schreiben).count();
    z.status = l.status;
    z.fehlt = l.fehlt;
    z.ohne_bild = ps_seiten_ohne_bild(doc->datei, &z.bild_grund);
    jobs_schluss(j, z);
    l.gerendert = vorher.gerendert + z.seiten;
    l.render = vorher.render + std::chrono::nanoseconds(z.render_ns);
    l.schreiben = vorher.schreiben + std::chrono::nanoseconds(z.schreiben_ns);
    l.status = z.status;
    l.fehlt = z.fehlt != 0;
    // Once per document: pages that show their text without their pictures
    // count as a missing font does.
    if (z.ohne_bild > 0) {
        melde(datei_name(l, doc) + ": " + std::to_string(z.ohne_bild) + (z.ohne_bild == 1 ? " page" : " pages") +
              " without PostScript pictures: " + ps_grund_text(z.bild_grund));
        l.fehlt = true;
    }
}

// --text, --find, --links and --outline; the pages are rendered too only
// when --out asks.
bool texte_dokument(LAUF& l, DVI_DOC* doc) {
    if (l.o.text.empty() && l.o.find.empty() && !l.o.links && !l.o.outline) return false;
    if (!doc->seiten) return false;  // rendere_dokument says why
    Uhr::time_point t0 = Uhr::now();
    int32_t anzahl = seitenzahl(doc);
    std::vector<int32_t> nummern = page_numbers(l.seiten, anzahl);
    if (!l.o.text.empty() && !text_datei_schreiben(l.o, doc, nummern, anzahl, datei_name(l, doc))) l.status = 1;
    if (!l.o.find.empty()) text_finden_ausgeben(l.o, doc, nummern);
    if ((l.o.links || l.o.outline) && !verweise_ausgeben(l.o, doc, nummern)) l.status = 1;
    l.render += Uhr::now() - t0;
    melde_boxen();
    melde_fehlende(l);
    return l.o.out.empty();
}

// --compare: the one document of the command against its older version,
// opened after it with the same options. Status 4 when a page differs,
// unless a document or page failed.
void vergleiche_dokumente(LAUF& l, DVI_DOC* neu, DVI_DOC* alt) {
    for (DVI_DOC* d : {alt, neu}) {
        if (!d || !d->seiten) {
            const char* grund = d && d->info && d->info[0] ? d->info : "not opened";
            melde((d ? datei_name(l, d) : l.o.compare) + ": " + text_utf8(grund));
            l.status = 1;
            return;
        }
        if (seiten_abdruecke(d) != 1) {
            melde(datei_name(l, d) + ": pages not read");
            l.status = 1;
            return;
        }
        if (d->abdruck_zahl == 0) {  // a damaged file whose pages were all lost
            melde(datei_name(l, d) + ": no page found");
            l.status = 1;
            return;
        }
    }
    int32_t n = alt->abdruck_zahl > neu->abdruck_zahl ? alt->abdruck_zahl : neu->abdruck_zahl;
    bool anders = false;
    for (int32_t nr : page_numbers(l.seiten, n)) {
        AENDERUNGEN a = {};
        DVI_DOC* welche = neu;
        Uhr::time_point t0 = Uhr::now();
        VERGLEICH v = vergleiche_seite(alt, neu, nr - 1, &a, &welche);
        l.render += Uhr::now() - t0;
        melde_boxen();
        melde_fehlende(l);
        if (hat_fehlende(alt) || hat_fehlende(neu)) l.fehlt = true;
        if (v == NICHT_GERENDERT) {
            melde(datei_name(l, welche) + ": page " + std::to_string(nr) + ": not rendered");
            l.status = 1;
            continue;
        }
        if (v == GLEICH) continue;
        anders = true;
        std::printf("%s\n", vergleichs_zeile(nr - 1, v, a).c_str());
        if (v == GEAENDERT) {
            SEITE* s = neu->seiten[nr - 1];
            if (!l.o.out.empty()) {
                rahmen_zeichnen(s, a, neu->h_dpi);
                Uhr::time_point t1 = Uhr::now();
                if (!schreibe_seite(l, neu, s, nr)) l.status = 1;
                l.schreiben += Uhr::now() - t1;
            }
            l.gerendert++;
            free_display_buffer(neu);
            free_bitmap(s);
        }
        aenderungen_frei(&a);
    }
    std::fflush(stdout);
    if (l.status == 0 && anders) l.status = 4;
}

void frei_alle() {
    for (int i = 0; i < headless_doc_count(); i++)
        if (headless_doc(i)) FreeDoc(headless_doc(i));
    headless_forget_docs();
    melde_boxen();
}

// Without dvi.cnf, --config and font options: the installed distribution's fonts.
int einstellungen_lesen(const RENDER_OPTIONS& o) {
    if (o.config.empty()) {
        // As the viewer does; may be absent.
        if (!read_parameter_datei("dvi.cnf") && !o.font_options && o.dvi_files > 0) tds_einrichten();
        text_tabelle_laden("dvi.cnf");
        return 1;
    }
    if (!plat_exists(o.config.c_str())) return 0;
    text_tabelle_laden(o.config.c_str());
    return read_parameter_datei(o.config.c_str()) != 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Each page takes and returns a bitmap and a display buffer of about a
    // megabyte: keep that memory mapped, or every page pays for fresh pages.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    init_reclaim();
    ohne_anzeige = 1;  // the smaller zoom steps build their buffer when written
    headless_ein_dokument = 1;
    seite_fuer_sich = 1;  // the same page files with any pages or jobs
    LAUF l;
    std::string fehler = parse_render_options(argc, argv, l.o);
    if (!fehler.empty()) {
        melde(fehler);
        std::fputs(BWRENDER_USAGE, stderr);
        return 2;
    }
    if (l.o.version) {
        std::printf("bwrender %s\n", BW_VERSION);
        return 0;
    }
    if (l.o.help) {
        std::fputs(BWRENDER_USAGE, stdout);
        return 0;
    }
    if (jobs_start(argc, argv, l.o.worker) != 1) {
        melde("--worker is for bwrender's own worker processes");
        return 2;
    }
    if (!l.o.pages.empty()) parse_page_list(l.o.pages.c_str(), l.seiten);
    plat_capture_boxes(1, 0);  // no user: every box text goes to standard error
    protokoll_auf_stderr(l.o.verbose ? PROTOKOLL_ALLES : PROTOKOLL_MELDUNGEN);
    unbekannte_einzeln(0);  // counted per page instead
    if (!einstellungen_lesen(l.o)) {
        melde("cannot read the parameter file " + l.o.config);
        return 2;
    }
    melde_boxen();
    if (l.o.retry_fonts && !jobs_worker()) vergeblich_vergessen();

    // The text of pages needs no figures: no Ghostscript for the page that
    // opening the document reads.
    if ((!l.o.text.empty() || !l.o.find.empty()) && l.o.out.empty()) ps_figuren_nur_text(true);
    Uhr::time_point t0 = Uhr::now();
    // The older version goes last, opened with the same options.
    if (!l.o.compare.empty()) l.o.command += " " + l.o.compare;
    if (!l.o.command.empty()) {
        std::vector<char> befehl(l.o.command.begin(), l.o.command.end());
        befehl.push_back(0);
        process_cmd(1, befehl.data(), 0);
    }
    l.render += Uhr::now() - t0;
    melde_boxen();
    melde_fehlende(l);
    // Print options are the viewer's: without a printer they are a usage
    // error (the protocol line has said so), and nothing is written.
    if (!headless_print_requests().empty()) {
        frei_alle();
        return 2;
    }
    if (!l.o.save_config.empty() && !jobs_worker() && !write_parameter_datei(l.o.save_config.c_str())) {
        melde("cannot write the parameter file " + l.o.save_config);
        l.status = 1;
    }

    if (!l.o.compare.empty()) {
        vergleiche_dokumente(l, headless_doc_count() > 0 ? headless_doc(0) : nullptr,
                             headless_doc_count() > 1 ? headless_doc(1) : nullptr);
    } else {
        for (int i = 0; i < headless_doc_count(); i++) {
            DVI_DOC* doc = headless_doc(i);
            if (!doc) continue;
            // A Windows worker opens every document again but renders only its
            // own; the documents before it release pages as the parent's
            // rendering of them did, so that its pages are read as there.
            if (jobs_dokument(i)) {
                if (!texte_dokument(l, doc)) rendere_dokument(l, doc);
            } else {
                nur_seiten_von(doc);
            }
        }
    }
    frei_alle();

    if (l.o.stats)
        std::printf("stats: pages=%ld render_ms=%ld write_ms=%ld\n", l.gerendert, ms(l.render), ms(l.schreiben));
    if (l.o.work)
        std::printf("work: images_read=%lld image_bytes=%lld placed_bytes=%lld peak_bytes=%llu "
                    "ghostscript_peak_bytes=%lld lsr_read=%ld index_kept=%ld\n",
                    (long long)bild_arbeit.gelesen, (long long)bild_arbeit.dekodiert, (long long)bild_arbeit.gesetzt,
                    (unsigned long long)plat_memory_peak(), (long long)ps_ghostscript_spitze(), tds_geparst(),
                    tds_gemerkte());
    return l.status == 0 && l.fehlt ? 3 : l.status;  // 4 (pages differ) before 3
}
