// bwrender's worker processes: the pages of one document shared among N
// processes, forked after the document was opened (POSIX) or started as
// bwrender itself with the hidden option --worker, which opens the
// documents again and renders the share of one (Windows). Each worker
// renders its share in list order and hands the messages of every page to
// the parent, which writes them to standard error in list order, so that
// the run reads as one job's. A font's "Lade Font" line is written at its
// first page only, as one process that loads it once would write it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/workers.h"

struct DVI_DOC;

// Figures of a share of the pages, added up by the parent.
struct JOB_ZAHLEN {
    long seiten = 0;          // pages rendered
    int64_t render_ns = 0;
    int64_t schreiben_ns = 0;
    int status = 0;           // 1 when a page failed
    int fehlt = 0;            // 1 when a page lacked fonts or characters
};

struct JOBS {
    int anzahl = 1;            // worker processes; 1: no workers
    int nr = -1;               // this worker's number, -1 in the parent
    std::vector<int> teil;     // worker of each task
    std::vector<PLAT_WORKER> worker;  // parent: the workers started
    int schreiben = -1;        // worker: the write end of its pipe
    int meldungen = -1;        // worker: standard error goes to this file
    int selbst_ab = 1;         // parent: workers from here on failed to start
    long offen = 0;            // characters missing, counted but not yet reported
    // parent: messages of the tasks done in the parent itself
    std::vector<std::string> eigene;
    std::vector<char> eigene_fertig;
};

// The number of workers asked for: 0 is the machine's cores.
int jobs_zahl(int gewuenscht);
// Remembers the command line for the worker processes. With `auftrag`,
// the value of --worker, this process is such a worker: its standard
// error is gathered from here on. 1 done, -1 a malformed order.
int jobs_start(int argc, char** argv, const std::string& auftrag);
// Whether this process renders document i: a worker only its own.
bool jobs_dokument(int i);
// A worker does not write the parameter file of --save-config.
bool jobs_worker();
// Shares the tasks `nummern` (physical page numbers, in list order) among
// up to `n` workers and starts them. Returns in the parent and in each
// worker; a task's repetitions of one page go to the same worker, so that
// no file is written by two processes. `offen`: characters missing from
// their fonts counted so far (on a page the opening drew) but not yet
// reported; one job reports them with its first task.
void jobs_teilen(JOBS& j, int n, const std::vector<int32_t>& nummern, DVI_DOC* doc, long offen);
// Those of `offen` that this process reports: all of them where the first
// task is rendered, none elsewhere.
long jobs_offen(const JOBS& j);
// Whether this process renders task i.
bool jobs_meine(const JOBS& j, size_t i);
// Releases the page bitmaps (those the opening made) of the pages that
// this process does not write, so that their memory serves its own pages.
void jobs_fremde_frei(const JOBS& j, const std::vector<int32_t>& nummern, DVI_DOC* doc);
// After task i: a worker hands its messages to the parent.
void jobs_fertig(JOBS& j, size_t i);
// A worker sends its figures and ends here; the parent writes every
// task's messages in list order, waits for the workers and adds their
// figures to `z`.
void jobs_schluss(JOBS& j, JOB_ZAHLEN& z);
