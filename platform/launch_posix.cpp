// Starting a program on POSIX systems: fork and exec with the argument
// list, no shell in between. The child is reaped by a second fork, so
// that no zombie stays behind while the caller goes on. The program is
// found by its full path or in PATH, never in the current folder.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/launch.h"
#include "platform/platform.h"

int plat_start_program(const char* const* argv) {
    if (!argv || !argv[0] || argv[0][0] == 0) return 0;
    char programm[4096];
    if (plat_programm_finden(argv[0], programm, sizeof programm) != 1) return 0;
    int rohr[2];
    if (pipe2(rohr, O_CLOEXEC) != 0) return 0;
    pid_t kind = fork();
    if (kind < 0) {
        close(rohr[0]);
        close(rohr[1]);
        return 0;
    }
    if (kind == 0) {
        close(rohr[0]);
        pid_t enkel = fork();
        if (enkel == 0) {
            execv(programm, const_cast<char* const*>(argv));
            char fehler = 1;  // exec failed: tell the caller
            (void)!write(rohr[1], &fehler, 1);
            _exit(127);
        }
        _exit(enkel < 0 ? 1 : 0);
    }
    close(rohr[1]);
    int status = 0;
    waitpid(kind, &status, 0);
    // The pipe closes on a successful exec (close-on-exec) or carries a byte.
    char fehler = 0;
    ssize_t n = read(rohr[0], &fehler, 1);
    close(rohr[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0 ? 1 : 0;
}
