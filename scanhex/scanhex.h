// The scanhex program as a function: the process entry calls it with the
// standard streams, the fuzz target with files of its own.
#pragma once

// Runs the whole program on its command line, writing the listing to out_fd
// and progress and messages to err_fd; returns the exit status.
int scanhex_main(int argc, char** argv, int out_fd, int err_fd);
