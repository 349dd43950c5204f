// Worker processes of a command-line program and the files they speak
// through. POSIX forks this process and reads each worker's records from
// a pipe as they come; Windows starts the program again, with an order on
// its command line, and reads each worker's records from a temporary file
// once the worker has ended. One implementation per system:
// workers_posix.cpp and workers_win32.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A worker as its parent sees it.
struct PLAT_WORKER {
    intptr_t prozess = 0;  // process id (Windows: process handle)
    int lesen = -1;        // POSIX: the read end of its pipe, -1 after its end
    std::string datei;     // Windows: the file of its records
};

// The processors of the machine, at least 1.
int plat_prozessoren();

// A new temporary file, open for reading and writing, gone when it is
// closed; in memory where the system offers it. -1 when none can be made.
int plat_temp_datei();

// Whether a worker is this program started again with its order on the
// command line (Windows), not a copy of this process (POSIX).
bool plat_worker_mit_auftrag();

// Starts a worker. POSIX forks: 1 in the parent with `w` filled, 2 in the
// worker with *schreiben the write end of its pipe (the read ends of
// `andere` closed there). Windows starts this program with the arguments
// `auftrag` followed by ",FILE" (FILE a new temporary file for the
// records) and then aufruf[1], aufruf[2], ...: 1 with `w` filled. -1 when
// no worker could be started.
int plat_worker_starten(const std::string& auftrag, const std::vector<std::string>& aufruf,
                        const std::vector<PLAT_WORKER>& andere, PLAT_WORKER* w, int* schreiben);

// What the workers send: `n` bytes of worker `nr`.
using PLAT_WORKER_EINGANG = void (*)(void* ziel, size_t nr, const char* daten, size_t n);

// Hands every worker's records to `eingang` (POSIX as they come, Windows
// all of a worker's once it has ended, the workers in turn) and waits for
// all of them. false when one did not end with status 0.
bool plat_worker_sammeln(std::vector<PLAT_WORKER>& w, PLAT_WORKER_EINGANG eingang, void* ziel);
