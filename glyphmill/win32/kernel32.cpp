// The KERNEL32 calls glyphmill makes: arithmetic, the process id, moving files and errors.
#include "objects.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Errors for GetLastError are errno values in this layer.
static DWORD last_error;

static void set_last_error(DWORD error) {
    last_error = error;
}

DWORD WINAPI GetLastError(void) {
    return last_error;
}

// number * numerator / denominator with a 64-bit product, rounded half away from zero;
// -1 when the denominator is 0 or the result does not fit.
int WINAPI MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    long long product = (long long)number * numerator;
    bool negative = (product < 0) != (denominator < 0);
    unsigned long long magnitude = product < 0 ? 0ULL - (unsigned long long)product : product;
    unsigned long long divisor =
        denominator < 0 ? 0ULL - (unsigned long long)(long long)denominator : denominator;
    unsigned long long quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > (unsigned long long)INT_MAX) return -1;
    return negative ? -int(quotient) : int(quotient);
}

DWORD WINAPI GetCurrentProcessId(void) {
    return DWORD(getpid());
}

// rename() replaces the target in one step, which is what MOVEFILE_REPLACE_EXISTING asks for;
// without that flag an existing target is refused.
BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && access(to, F_OK) == 0) {
        set_last_error(EEXIST);
        return 0;
    }
    if (rename(from, to) != 0) {
        set_last_error(DWORD(errno));
        return 0;
    }
    return 1;
}

// System messages are the C library's texts for the errno values this layer reports.
DWORD WINAPI FormatMessageA(DWORD flags, LPCVOID, DWORD message_id, DWORD, LPSTR buffer, DWORD size,
                            va_list*) {
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0) return 0;
    int length = snprintf(buffer, size, "%s", strerror(int(message_id)));
    if (length < 0 || DWORD(length) >= size) return 0;
    return DWORD(length);
}
