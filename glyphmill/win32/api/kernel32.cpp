// The KERNEL32 calls glyphmill makes: arithmetic and the process id.
#include "objects.h"

#include <climits>
#include <unistd.h>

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
