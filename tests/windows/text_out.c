/* Draws lines of text with the font glyphmill captures (the face at an em of PIXELS pixels,
   ANSI_CHARSET, no smoothing), black on white, each line a cell below the one before, into a
   bitmap 480 pixels wide, and prints it as rows of '#' (pure black) and '.' after a line with
   the cell's height.
     text_out.exe FACE PIXELS LINES OUT   (LINES: a UTF-8 file, one string a line)
   Each character goes where the advances before it put the pen, as GetTextExtentPoint32W gives
   them (the figures glyphmill captures), drawn by ExtTextOutW clipped to its own cell: the
   advance wide and the cell high. Unclipped, a glyph with a negative A or C width
   (GetCharABCWidthsW) lets ink into its neighbour's cell, which glyphmill's per-cell glyphs
   cannot hold; and Wine's TextOutW places some characters a pixel off the sum of the advances
   it reports. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { width = 480, most_lines = 16 };

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    static char text[8192];
    FILE* in = fopen(argv[3], "rb");
    if (!in) return 2;
    size_t length = fread(text, 1, sizeof text - 1, in);
    fclose(in);
    text[length] = 0;

    LOGFONTA description;
    memset(&description, 0, sizeof description);
    description.lfHeight = -atoi(argv[2]);
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = ANSI_CHARSET;
    description.lfQuality = NONANTIALIASED_QUALITY;
    snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", argv[1]);
    HFONT font = CreateFontIndirectA(&description);
    HDC dc = CreateCompatibleDC(NULL);
    if (!font || !dc) return 2;
    SelectObject(dc, font);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    int height = metrics.tmHeight * most_lines;

    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!bitmap) return 2;
    SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));

    int lines = 0;
    for (char* line = strtok(text, "\r\n"); line && lines < most_lines;
         line = strtok(NULL, "\r\n"), ++lines) {
        static WCHAR wide[4096];
        int units = MultiByteToWideChar(CP_UTF8, 0, line, -1, wide, 4096) - 1;
        int pen = 0;
        for (int i = 0; i < units; ++i) {
            SIZE extent;
            GetTextExtentPoint32W(dc, wide + i, 1, &extent);
            RECT cell = {pen, lines * metrics.tmHeight, pen + extent.cx,
                         (lines + 1) * metrics.tmHeight};
            ExtTextOutW(dc, pen, cell.top, ETO_CLIPPED | ETO_OPAQUE, &cell, wide + i, 1, NULL);
            pen += extent.cx;
        }
    }
    GdiFlush();

    FILE* out = fopen(argv[4], "wb");
    if (!out) return 2;
    fprintf(out, "%d\n", (int)metrics.tmHeight);
    const UINT32* pixels = (const UINT32*)bits;
    for (int y = 0; y < lines * metrics.tmHeight; ++y) {
        for (int x = 0; x < width; ++x)
            fputc((pixels[y * width + x] & 0xFFFFFF) == 0 ? '#' : '.', out);
        fputc('\n', out);
    }
    return fclose(out) == 0 ? 0 : 1;
}
