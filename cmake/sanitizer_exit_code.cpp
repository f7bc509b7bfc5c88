// Linked into every program of the sanitizer build. A sanitizer report ends the process with
// a status that no program here uses (glyphmill's are 0 to 2, scanhex's 0 and 1), so a test
// that checks an exit status can never take a report for a result.
#define STATUS "86"

extern "C" const char* __asan_default_options() {
    return "exitcode=" STATUS;
}

extern "C" const char* __ubsan_default_options() {
    return "exitcode=" STATUS ":print_stacktrace=1";
}
