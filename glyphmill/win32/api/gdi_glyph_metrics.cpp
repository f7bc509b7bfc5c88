// A glyph's measurements apart from drawing it: only the box and advance of GGO_METRICS, the
// form in which the capture learns what ink reaches past the character cell.
#include "objects.h"

// The matrix must be given, as Windows requires, but only the identity is ever passed: a
// transformed glyph is not drawn by anything the layer serves.
DWORD WINAPI GetGlyphOutlineA(HDC dc, UINT character, UINT format, GLYPHMETRICS* metrics, DWORD,
                              LPVOID, const MAT2* matrix) {
    FontFace* face = surface_face(dc);
    if (!face || format != GGO_METRICS || !metrics || !matrix || character > 0xFF) return GDI_ERROR;
    if (!face_glyph_metrics(face, int(character), metrics)) return GDI_ERROR;
    return 0;
}
