// Process entry of scanhex.
#include "scanhex.h"

#include <csignal>
#include <unistd.h>

int main(int argc, char** argv) {
    // A reader that closes the pipe early then shows as a failed write, which
    // ends the program quietly, instead of as a kill by signal.
    signal(SIGPIPE, SIG_IGN);
    return scanhex_main(argc, argv, STDOUT_FILENO, STDERR_FILENO);
}
