/*
 * Tells whether a name belongs to the C standard library and names the header it comes from, so
 * that a caller can refuse the name or explain the clash. There are two independent questions:
 * c_library_header looks for an exact name, first by the patterns of <stdint.h> and then in a
 * table of words, while c_library_reserving_header looks only at a prefix and the one character
 * after it. Both scan constant tables from the top, keep no state between calls, and return either
 * a string literal, which the caller must not free, or nullptr for no match.
 */
#include "c_library_names.h"

namespace {

// The names each header declares or defines, blank-separated, as the C
// standard lists them: C17 (which holds C99 and C11) and then, apart, what
// C23 adds, since a compiler whose default is C23 shows those too. A name
// that several headers define (NULL, size_t, wchar_t, wint_t, WEOF,
// mbstate_t) stands under one of them only. Struct tags (tm, lconv,
// timespec) are left out: they are a name space of their own, which an array
// does not touch.
struct HeaderNames {
    // Handed to the caller as it stands, angle brackets included. A header may head more than one
    // row, since the scan goes on past a row that lacks the name.
    const char* header;
    // Exactly one blank must stand between words, and none at the ends. Where a list runs over
    // several literals, each but the last needs its closing blank, or the words on both sides of
    // the break join into one and neither is found.
    const char* names;
    // Functions that come in three forms, for double, for float with the
    // suffix f and for long double with the suffix l (sin, sinf, sinl).
    const char* with_float_forms;
};

// A function with float and long double forms belongs in the third string under its double name
// alone; in the second string its f and l forms would go unnoticed. An empty third string means
// that the header has no such functions.
constexpr HeaderNames header_names[] = {
    {"<assert.h>", "assert static_assert", ""},
    {"<complex.h>", "complex imaginary I CMPLX CMPLXF CMPLXL",
     "cacos casin catan ccos csin ctan cacosh casinh catanh ccosh csinh ctanh cexp clog cabs "
     "cpow csqrt carg cimag conj cproj creal"},
    {"<ctype.h>",
     "isalnum isalpha isblank iscntrl isdigit isgraph islower isprint ispunct isspace isupper "
     "isxdigit tolower toupper",
     ""},
    {"<errno.h>", "errno EDOM EILSEQ ERANGE", ""},
    {"<fenv.h>",
     "fenv_t fexcept_t FE_DIVBYZERO FE_INEXACT FE_INVALID FE_OVERFLOW FE_UNDERFLOW FE_ALL_EXCEPT "
     "FE_DOWNWARD FE_TONEAREST FE_TOWARDZERO FE_UPWARD FE_DFL_ENV feclearexcept fegetexceptflag "
     "feraiseexcept fesetexceptflag fetestexcept fegetround fesetround fegetenv feholdexcept "
     "fesetenv feupdateenv",
     ""},
    {"<float.h>",
     "FLT_ROUNDS FLT_EVAL_METHOD FLT_HAS_SUBNORM DBL_HAS_SUBNORM LDBL_HAS_SUBNORM FLT_RADIX "
     "FLT_MANT_DIG DBL_MANT_DIG LDBL_MANT_DIG FLT_DECIMAL_DIG DBL_DECIMAL_DIG LDBL_DECIMAL_DIG "
     "DECIMAL_DIG FLT_DIG DBL_DIG LDBL_DIG FLT_MIN_EXP DBL_MIN_EXP LDBL_MIN_EXP FLT_MIN_10_EXP "
     "DBL_MIN_10_EXP LDBL_MIN_10_EXP FLT_MAX_EXP DBL_MAX_EXP LDBL_MAX_EXP FLT_MAX_10_EXP "
     "DBL_MAX_10_EXP LDBL_MAX_10_EXP FLT_MAX DBL_MAX LDBL_MAX FLT_EPSILON DBL_EPSILON "
     "LDBL_EPSILON FLT_MIN DBL_MIN LDBL_MIN FLT_TRUE_MIN DBL_TRUE_MIN LDBL_TRUE_MIN",
     ""},
    {"<inttypes.h>", "imaxdiv_t imaxabs imaxdiv strtoimax strtoumax wcstoimax wcstoumax", ""},
    {"<iso646.h>", "and and_eq bitand bitor compl not not_eq or or_eq xor xor_eq", ""},
    {"<limits.h>",
     "CHAR_BIT SCHAR_MIN SCHAR_MAX UCHAR_MAX CHAR_MIN CHAR_MAX MB_LEN_MAX SHRT_MIN SHRT_MAX "
     "USHRT_MAX INT_MIN INT_MAX UINT_MAX LONG_MIN LONG_MAX ULONG_MAX LLONG_MIN LLONG_MAX "
     "ULLONG_MAX",
     ""},
    {"<locale.h>", "LC_ALL LC_COLLATE LC_CTYPE LC_MONETARY LC_NUMERIC LC_TIME setlocale localeconv",
     ""},
    {"<math.h>",
     "float_t double_t HUGE_VAL HUGE_VALF HUGE_VALL INFINITY NAN FP_INFINITE FP_NAN FP_NORMAL "
     "FP_SUBNORMAL FP_ZERO FP_FAST_FMA FP_FAST_FMAF FP_FAST_FMAL FP_ILOGB0 FP_ILOGBNAN "
     "MATH_ERRNO MATH_ERREXCEPT math_errhandling fpclassify isfinite isinf isnan isnormal "
     "signbit isgreater isgreaterequal isless islessequal islessgreater isunordered",
     "acos asin atan atan2 cos sin tan acosh asinh atanh cosh sinh tanh exp exp2 expm1 frexp "
     "ilogb ldexp log log10 log1p log2 logb modf scalbn scalbln cbrt fabs hypot pow sqrt erf "
     "erfc lgamma tgamma ceil floor nearbyint rint lrint llrint round lround llround trunc fmod "
     "remainder remquo copysign nan nextafter nexttoward fdim fmax fmin fma"},
    {"<setjmp.h>", "jmp_buf setjmp longjmp", ""},
    {"<signal.h>",
     "sig_atomic_t SIG_DFL SIG_ERR SIG_IGN SIGABRT SIGFPE SIGILL SIGINT SIGSEGV SIGTERM signal "
     "raise",
     ""},
    {"<stdalign.h>", "alignas alignof", ""},
    {"<stdarg.h>", "va_list va_arg va_copy va_end va_start", ""},
    {"<stdatomic.h>",
     "ATOMIC_BOOL_LOCK_FREE ATOMIC_CHAR_LOCK_FREE ATOMIC_CHAR16_T_LOCK_FREE "
     "ATOMIC_CHAR32_T_LOCK_FREE ATOMIC_WCHAR_T_LOCK_FREE ATOMIC_SHORT_LOCK_FREE "
     "ATOMIC_INT_LOCK_FREE ATOMIC_LONG_LOCK_FREE ATOMIC_LLONG_LOCK_FREE ATOMIC_POINTER_LOCK_FREE "
     "ATOMIC_FLAG_INIT ATOMIC_VAR_INIT memory_order memory_order_relaxed memory_order_consume "
     "memory_order_acquire memory_order_release memory_order_acq_rel memory_order_seq_cst "
     "kill_dependency atomic_flag atomic_init atomic_thread_fence atomic_signal_fence "
     "atomic_is_lock_free atomic_store atomic_store_explicit atomic_load atomic_load_explicit "
     "atomic_exchange atomic_exchange_explicit atomic_compare_exchange_strong "
     "atomic_compare_exchange_strong_explicit atomic_compare_exchange_weak "
     "atomic_compare_exchange_weak_explicit atomic_fetch_add atomic_fetch_add_explicit "
     "atomic_fetch_sub atomic_fetch_sub_explicit atomic_fetch_or atomic_fetch_or_explicit "
     "atomic_fetch_xor atomic_fetch_xor_explicit atomic_fetch_and atomic_fetch_and_explicit "
     "atomic_flag_test_and_set atomic_flag_test_and_set_explicit atomic_flag_clear "
     "atomic_flag_clear_explicit atomic_bool atomic_char atomic_schar atomic_uchar atomic_short "
     "atomic_ushort atomic_int atomic_uint atomic_long atomic_ulong atomic_llong atomic_ullong "
     "atomic_char16_t atomic_char32_t atomic_wchar_t atomic_intptr_t atomic_uintptr_t "
     "atomic_size_t atomic_ptrdiff_t atomic_intmax_t atomic_uintmax_t",
     ""},
    {"<stdbool.h>", "bool true false", ""},
    {"<stddef.h>", "NULL offsetof ptrdiff_t size_t max_align_t wchar_t", ""},
    {"<stdio.h>",
     "FILE fpos_t BUFSIZ EOF FOPEN_MAX FILENAME_MAX L_tmpnam SEEK_CUR SEEK_END SEEK_SET TMP_MAX "
     "stderr stdin stdout remove rename tmpfile tmpnam fclose fflush fopen freopen setbuf "
     "setvbuf fprintf fscanf printf scanf snprintf sprintf sscanf vfprintf vfscanf vprintf "
     "vscanf vsnprintf vsprintf vsscanf fgetc fgets fputc fputs getc getchar gets putc putchar "
     "puts ungetc fread fwrite fgetpos fseek fsetpos ftell rewind clearerr feof ferror perror",
     ""},
    {"<stdlib.h>",
     "div_t ldiv_t lldiv_t EXIT_FAILURE EXIT_SUCCESS RAND_MAX MB_CUR_MAX atof atoi atol atoll "
     "strtod strtof strtold strtol strtoll strtoul strtoull rand srand aligned_alloc calloc free "
     "malloc realloc abort atexit at_quick_exit exit getenv quick_exit system bsearch qsort abs "
     "labs llabs div ldiv lldiv mblen mbtowc wctomb mbstowcs wcstombs",
     ""},
    {"<stdnoreturn.h>", "noreturn", ""},
    {"<string.h>",
     "memcpy memmove strcpy strncpy strcat strncat memcmp strcmp strcoll strncmp strxfrm memchr "
     "strchr strcspn strpbrk strrchr strspn strstr strtok memset strerror strlen",
     ""},
    {"<threads.h>",
     "thread_local ONCE_FLAG_INIT TSS_DTOR_ITERATIONS cnd_t thrd_t tss_t mtx_t tss_dtor_t "
     "thrd_start_t once_flag mtx_plain mtx_recursive mtx_timed thrd_timedout thrd_success "
     "thrd_busy thrd_error thrd_nomem call_once cnd_broadcast cnd_destroy cnd_init cnd_signal "
     "cnd_timedwait cnd_wait mtx_destroy mtx_init mtx_lock mtx_timedlock mtx_trylock mtx_unlock "
     "thrd_create thrd_current thrd_detach thrd_equal thrd_exit thrd_join thrd_sleep thrd_yield "
     "tss_create tss_delete tss_get tss_set",
     ""},
    {"<time.h>",
     "CLOCKS_PER_SEC TIME_UTC clock_t time_t clock difftime mktime time timespec_get asctime "
     "ctime gmtime localtime strftime",
     ""},
    {"<uchar.h>", "char16_t char32_t mbrtoc16 c16rtomb mbrtoc32 c32rtomb", ""},
    {"<wchar.h>",
     "mbstate_t wint_t WEOF fwprintf fwscanf swprintf swscanf vfwprintf vfwscanf vswprintf "
     "vswscanf vwprintf vwscanf wprintf wscanf fgetwc fgetws fputwc fputws fwide getwc getwchar "
     "putwc putwchar ungetwc wcstod wcstof wcstold wcstol wcstoll wcstoul wcstoull wcscpy "
     "wcsncpy wmemcpy wmemmove wcscat wcsncat wcscmp wcscoll wcsncmp wcsxfrm wmemcmp wcschr "
     "wcscspn wcspbrk wcsrchr wcsspn wcsstr wcstok wmemchr wcslen wmemset wcsftime btowc wctob "
     "mbsinit mbrlen mbrtowc wcrtomb mbsrtowcs wcsrtombs",
     ""},
    {"<wctype.h>",
     "wctrans_t wctype_t iswalnum iswalpha iswblank iswcntrl iswdigit iswgraph iswlower iswprint "
     "iswpunct iswspace iswupper iswxdigit iswctype wctype towlower towupper towctrans wctrans",
     ""},

    // What C23 adds.
    {"<fenv.h>", "femode_t FE_DFL_MODE fegetmode fesetmode fesetexcept fetestexceptflag", ""},
    {"<limits.h>",
     "BOOL_MAX BOOL_WIDTH CHAR_WIDTH SCHAR_WIDTH UCHAR_WIDTH SHRT_WIDTH USHRT_WIDTH INT_WIDTH "
     "UINT_WIDTH LONG_WIDTH ULONG_WIDTH LLONG_WIDTH ULLONG_WIDTH BITINT_MAXWIDTH",
     ""},
    {"<math.h>",
     "FP_INT_UPWARD FP_INT_DOWNWARD FP_INT_TOWARDZERO FP_INT_TONEARESTFROMZERO FP_INT_TONEAREST "
     "FP_FAST_FADD FP_FAST_FSUB FP_FAST_FMUL FP_FAST_FDIV FP_FAST_FFMA FP_FAST_FSQRT "
     "FP_LLOGB0 FP_LLOGBNAN iscanonical iseqsig issignaling issubnormal iszero fadd faddl dadd "
     "daddl fsub fsubl dsub dsubl fmul fmull dmul dmull fdiv fdivl ddiv ddivl ffma ffmal dfma "
     "dfmal fsqrt fsqrtl dsqrt dsqrtl",
     "acospi asinpi atanpi atan2pi cospi sinpi tanpi exp10 exp10m1 exp2m1 log10p1 log2p1 logp1 "
     "llogb compoundn pown powr rootn rsqrt roundeven fromfp ufromfp fromfpx ufromfpx fmaximum "
     "fminimum fmaximum_mag fminimum_mag fmaximum_num fminimum_num fmaximum_mag_num "
     "fminimum_mag_num nextup nextdown canonicalize totalorder totalordermag getpayload "
     "setpayload setpayloadsig"},
    {"<stdckdint.h>", "ckd_add ckd_sub ckd_mul", ""},
    {"<stddef.h>", "nullptr_t unreachable", ""},
    {"<stdlib.h>", "free_sized free_aligned_sized memalignment strfromd strfromf strfroml", ""},
    {"<string.h>", "memccpy memset_explicit strdup strndup", ""},
    {"<time.h>", "gmtime_r localtime_r timegm timespec_getres", ""},
    {"<uchar.h>", "char8_t mbrtoc8 c8rtomb", ""},
};

// What may follow a prefix that a header reserves.
enum class Next { upper, digit_or_upper, lower, lower_or_x };

// Prefixes that the standard keeps for a header's later names. Those of
// macros are where implementations add their own (EPERM, SIGHUP,
// LC_MESSAGES), so a name of the form breaks programs today. The standard
// also keeps function names that begin with is, to, str, mem or wcs and a
// lowercase letter; those take common words (token, total, stream, memo), so
// only the names the headers declare are refused there.
struct ReservedPrefix {
    // The header to report. Several rows may share one, as those of <float.h> do.
    const char* header;
    // Must be followed by at least one more character for a name to match, so a bare "E" or "LC_"
    // is not reserved.
    std::string_view prefix;
    // Judges only the first character after the prefix; whatever comes later in the name is free.
    // With "E", EPERM matches by its P and E2BIG by its 2, but Error does not, because r is
    // lowercase.
    Next next;
};

// SIG and SIG_ both need a row: for SIG_IGN the row SIG sees an underscore next, which is no
// capital, and only the row SIG_ sees the I. No name fits rows of two different headers, so the
// order of the rows does not change the answer.
constexpr ReservedPrefix reserved_prefixes[] = {
    {"<errno.h>", "E", Next::digit_or_upper},  {"<fenv.h>", "FE_", Next::upper},
    {"<float.h>", "FLT_", Next::upper},        {"<float.h>", "DBL_", Next::upper},
    {"<float.h>", "LDBL_", Next::upper},       {"<float.h>", "DEC_", Next::upper},
    {"<float.h>", "DEC32_", Next::upper},      {"<float.h>", "DEC64_", Next::upper},
    {"<float.h>", "DEC128_", Next::upper},     {"<inttypes.h>", "PRI", Next::lower_or_x},
    {"<inttypes.h>", "SCN", Next::lower_or_x}, {"<locale.h>", "LC_", Next::upper},
    {"<math.h>", "FP_", Next::upper},          {"<signal.h>", "SIG", Next::upper},
    {"<signal.h>", "SIG_", Next::upper},       {"<stdatomic.h>", "ATOMIC_", Next::upper},
    {"<stdatomic.h>", "atomic_", Next::lower}, {"<stdatomic.h>", "memory_order_", Next::lower},
    {"<stdbit.h>", "stdc_", Next::lower},      {"<threads.h>", "cnd_", Next::lower},
    {"<threads.h>", "mtx_", Next::lower},      {"<threads.h>", "thrd_", Next::lower},
    {"<threads.h>", "tss_", Next::lower},      {"<time.h>", "TIME_", Next::upper},
};

// A plain range test rather than isupper: it does not depend on the locale, and a negative char is
// merely out of range, where isupper would have undefined behaviour.
bool is_upper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}

// An underscore fits none of the kinds, so a prefix that ends before an underscore does not cover
// the longer one.
bool fits(char c, Next next) {
    switch (next) {
    case Next::upper:
        return is_upper(c);
    case Next::digit_or_upper:
        return is_upper(c) || (c >= '0' && c <= '9');
    case Next::lower:
        return is_lower(c);
    case Next::lower_or_x:
        return is_lower(c) || c == 'X';
    }
    // Each enumerator returns from the switch, so this is reached only by a value outside the
    // enumeration. Without a default label a compiler can warn when a new kind is left out.
    return false;
}

// Whether name is one of the blank-separated words.
bool among(std::string_view words, std::string_view name) {
    // An empty list ends here at once, which is how rows without float forms answer false.
    while (!words.empty()) {
        size_t end = words.find(' ');
        // For the last word end is npos, and substr then takes all that is left, so the comparison
        // must come before the test for the end. Whole words are compared: "sin" is not found in
        // "asin sinh".
        if (words.substr(0, end) == name) return true;
        if (end == std::string_view::npos) break;
        words.remove_prefix(end + 1);
    }
    return false;
}

// Removes prefix from the front of text, if it stands there.
bool take(std::string_view& text, std::string_view prefix) {
    // On failure text stays untouched. The callers rely on this to try one prefix after another,
    // or to ignore the result where a prefix is optional.
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Removes the digits at the front, however many, and returns false if there are none. They are
// never turned into a number, so a long run cannot overflow.
bool take_digits(std::string_view& text) {
    size_t count = 0;
    while (count < text.size() && text[count] >= '0' && text[count] <= '9') ++count;
    text.remove_prefix(count);
    return count > 0;
}

// The whole remainder must equal a suffix, so nothing may follow it: "_MAX" passes and "_MAXIMUM"
// does not.
bool is_limit_suffix(std::string_view text) {
    return text == "_MIN" || text == "_MAX" || text == "_WIDTH" || text == "_C";
}

// The widths N of <stdint.h> are not its four alone: it may define any width
// the machine has (int24_t), so its families are matched as patterns.
bool is_stdint_name(std::string_view name) {
    std::string_view rest = name;
    // The u is optional, so the result is ignored. For uint_fast24_t the steps leave
    // "int_fast24_t", "_fast24_t", "24_t" and at last "_t", which is a match.
    take(rest, "u");
    if (take(rest, "int")) {
        // [u]intN_t, [u]int_leastN_t, [u]int_fastN_t, [u]intptr_t, [u]intmax_t
        if (rest == "ptr_t" || rest == "max_t") return true;
        // At most one of the two is removed. With neither, the digits must follow directly, as in
        // int8_t.
        if (!take(rest, "_least")) take(rest, "_fast");
        // The digits are required, so int_t and int_fast_t are not taken for names of the family.
        return take_digits(rest) && rest == "_t";
    }
    // Starts again from the whole name, since the u may already have been removed from rest.
    rest = name;
    take(rest, "U");
    if (take(rest, "INT")) {
        // Their limits and constant macros: INT8_MIN, UINT_LEAST16_MAX,
        // INTPTR_WIDTH, UINT64_C, INTMAX_C.
        if (take(rest, "PTR") || take(rest, "MAX")) return is_limit_suffix(rest);
        if (!take(rest, "_LEAST")) take(rest, "_FAST");
        // INT_MAX and UINT_MAX arrive here with "_MAX" and fail for want of digits, which leaves
        // them to the <limits.h> row of the table.
        return take_digits(rest) && is_limit_suffix(rest);
    }
    for (std::string_view type : {"PTRDIFF", "SIG_ATOMIC", "SIZE", "WCHAR", "WINT"}) {
        rest = name;
        // These types have limits but no constant macro, so "_C" is ruled out although
        // is_limit_suffix accepts it. SIZE_MAX leaves "_MAX" and matches; SIZE_C does not.
        if (take(rest, type) && rest != "_C" && is_limit_suffix(rest)) return true;
    }
    return false;
}

} // namespace

// Matching is exact and case-sensitive, and the first row that holds the name decides the header.
// An empty name gives nullptr.
const char* c_library_header(std::string_view name) {
    // Comes first because the table has no row for <stdint.h>; its names are known by pattern
    // alone.
    if (is_stdint_name(name)) return "<stdint.h>";
    for (const HeaderNames& header : header_names) {
        if (among(header.names, name) || among(header.with_float_forms, name)) return header.header;
        // One letter is removed and the rest sought among the double names only: sinf gives sin
        // and is found, while sinfl gives sinf and is not. Names that themselves end in f or l,
        // such as modf and ceil, were already found whole above. For printf the remainder "print"
        // is in no list.
        if ((name.ends_with('f') || name.ends_with('l')) &&
            among(header.with_float_forms, name.substr(0, name.size() - 1)))
            return header.header;
    }
    return nullptr;
}

// Answers by form alone, so it also names a header for words that no row of header_names holds:
// SIGHUP gives <signal.h>, and stdc_ with a lowercase letter gives <stdbit.h>, which has no row
// there. The size test must stay ahead of the index, since reading a string_view at its own length
// is undefined.
const char* c_library_reserving_header(std::string_view name) {
    for (const ReservedPrefix& reserved : reserved_prefixes)
        if (name.size() > reserved.prefix.size() && name.starts_with(reserved.prefix) &&
            fits(name[reserved.prefix.size()], reserved.next))
            return reserved.header;
    return nullptr;
}
