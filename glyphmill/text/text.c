/* The drawing library of <glyphmill/text.h>: the code map, the glyph records and the rows of
   the compact format, read through one bounded bit reader. */
#include <glyphmill/text.h>

/* Bit positions are 32-bit, so data longer than this is read only this far. */
#define MAX_DATA_BYTES 0x1FFFFFFFu
#define MAX_FIELD_BITS 32u
/* advance, left, top, width and rows are bytes once their base is added. */
#define MAX_BOX_BITS 8u

/* Where each table starts, in bits from the start of data, once they are known to fit. */
typedef struct layout {
    uint32_t singles, records, pixels, end;
    uint32_t range_bits, record_bits;
} layout;

typedef struct glyph {
    int advance, left, top, width, rows;
    uint32_t offset; /* from the start of data */
} glyph;

/* count bits from bit position at, which the caller has checked lie inside data. */
static uint32_t read_bits(const unsigned char* data, uint32_t at, unsigned count) {
    uint32_t value = 0;
    while (count > 0) {
        unsigned used = at & 7u;
        unsigned take = 8u - used;
        if (take > count) take = count;
        unsigned byte = data[at >> 3];
        value = value << take | (byte >> (8u - used - take) & ((1u << take) - 1u));
        at += take;
        count -= take;
    }
    return value;
}

static int read_layout(const glyphmill_font* font, layout* tables) {
    if (!font || !font->data) return 0;
    if (font->code_bits > MAX_FIELD_BITS || font->count_bits > MAX_FIELD_BITS ||
        font->offset_bits > MAX_FIELD_BITS || font->advance_bits > MAX_BOX_BITS ||
        font->left_bits > MAX_BOX_BITS || font->top_bits > MAX_BOX_BITS ||
        font->width_bits > MAX_BOX_BITS || font->rows_bits > MAX_BOX_BITS)
        return 0;
    uint32_t size = font->size < MAX_DATA_BYTES ? font->size : MAX_DATA_BYTES;
    /* At most 65535 entries a table of at most 72 bits an entry: no sum below can wrap. */
    tables->range_bits = (uint32_t)font->code_bits + font->count_bits;
    tables->record_bits = (uint32_t)font->offset_bits + font->advance_bits + font->left_bits +
                          font->top_bits + font->width_bits + font->rows_bits;
    tables->singles = font->ranges * tables->range_bits;
    tables->records = tables->singles + (uint32_t)font->singles * font->code_bits;
    tables->pixels = tables->records + (uint32_t)font->glyphs * tables->record_bits;
    tables->end = size * 8u;
    return tables->pixels <= tables->end;
}

/* The glyph index of a code point, or -1 when the font lacks it. */
static long find_glyph(const glyphmill_font* font, const layout* tables, uint32_t point) {
    /* Below the base the difference would wrap, and a 32-bit code field could hold it. */
    if (point < font->code_base) return -1;
    uint32_t code = point - font->code_base;
    uint32_t index = 0;
    for (uint32_t i = 0, at = 0; i < font->ranges; ++i, at += tables->range_bits) {
        uint32_t first = read_bits(font->data, at, font->code_bits);
        uint32_t count = read_bits(font->data, at + font->code_bits, font->count_bits) + 1u;
        if (code >= first && code - first < count) {
            uint64_t found = (uint64_t)index + (code - first);
            return found < font->glyphs ? (long)found : -1;
        }
        /* Counts add up past the glyphs only in a font that does not hold together. */
        if (count > (uint32_t)font->glyphs - index) return -1;
        index += count;
    }
    uint32_t low = 0;
    uint32_t high = font->singles;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2u;
        uint32_t entry =
            read_bits(font->data, tables->singles + middle * font->code_bits, font->code_bits);
        if (entry == code) {
            uint32_t found = index + middle;
            return found < font->glyphs ? (long)found : -1;
        }
        if (entry < code)
            low = middle + 1u;
        else
            high = middle;
    }
    return -1;
}

/* The record of a glyph; its rows lie inside data (else it is given no rows). */
static glyph read_glyph(const glyphmill_font* font, const layout* tables, uint32_t index) {
    glyph g;
    uint32_t at = tables->records + index * tables->record_bits;
    uint32_t offset = read_bits(font->data, at, font->offset_bits);
    at += font->offset_bits;
    g.advance = font->advance_base + (int)read_bits(font->data, at, font->advance_bits);
    at += font->advance_bits;
    g.left = font->left_base + (int)read_bits(font->data, at, font->left_bits);
    at += font->left_bits;
    g.top = font->top_base + (int)read_bits(font->data, at, font->top_bits);
    at += font->top_bits;
    g.width = font->width_base + (int)read_bits(font->data, at, font->width_bits);
    at += font->width_bits;
    g.rows = font->rows_base + (int)read_bits(font->data, at, font->rows_bits);
    uint32_t room = tables->end - tables->pixels;
    uint32_t bits = (uint32_t)g.width * (uint32_t)g.rows;
    if (offset > room || bits > room - offset) g.rows = 0;
    g.offset = tables->pixels + offset;
    return g;
}

/* Decodes one code point and moves *text past it. Ill-formed input yields U+FFFD for each
   maximal part of a sequence that could begin a character; no byte past a NUL is read, since
   a NUL is never a continuation byte. */
static uint32_t next_code_point(const unsigned char** text) {
    const unsigned char* s = *text;
    uint32_t point = *s++;
    unsigned more = 0;
    uint32_t lowest_second = 0x80, highest_second = 0xBF;
    if (point < 0x80) {
        *text = s;
        return point;
    }
    if (point >= 0xC2 && point <= 0xDF) {
        more = 1;
        point &= 0x1F;
    } else if (point >= 0xE0 && point <= 0xEF) {
        more = 2;
        if (point == 0xE0) lowest_second = 0xA0;  /* overlong below */
        if (point == 0xED) highest_second = 0x9F; /* surrogates above */
        point &= 0x0F;
    } else if (point >= 0xF0 && point <= 0xF4) {
        more = 3;
        if (point == 0xF0) lowest_second = 0x90;  /* overlong below */
        if (point == 0xF4) highest_second = 0x8F; /* above U+10FFFF */
        point &= 0x07;
    } else {
        *text = s;
        return 0xFFFD;
    }
    for (unsigned i = 0; i < more; ++i) {
        uint32_t lowest = i == 0 ? lowest_second : 0x80;
        uint32_t highest = i == 0 ? highest_second : 0xBF;
        if (*s < lowest || *s > highest) {
            *text = s;
            return 0xFFFD;
        }
        point = point << 6 | (*s++ & 0x3Fu);
    }
    *text = s;
    return point;
}

int glyphmill_text_width(const glyphmill_font* font, const char* utf8) {
    layout tables;
    if (!utf8 || !read_layout(font, &tables)) return 0;
    const unsigned char* text = (const unsigned char*)utf8;
    unsigned width = 0;
    while (*text) {
        long index = find_glyph(font, &tables, next_code_point(&text));
        if (index >= 0) width += (unsigned)read_glyph(font, &tables, (uint32_t)index).advance;
    }
    return (int)width;
}

/* Pen positions are kept unsigned, so that a string long enough to pass INT_MAX wraps instead
   of being undefined. */
int glyphmill_draw_text(const glyphmill_font* font, const char* utf8, int x, int y,
                        void (*plot)(void* context, int x, int y), void* context) {
    layout tables;
    if (!utf8 || !plot || !read_layout(font, &tables)) return x;
    const unsigned char* text = (const unsigned char*)utf8;
    unsigned pen = (unsigned)x;
    while (*text) {
        long index = find_glyph(font, &tables, next_code_point(&text));
        if (index < 0) continue;
        glyph g = read_glyph(font, &tables, (uint32_t)index);
        uint32_t at = g.offset;
        for (int row = 0; row < g.rows; ++row)
            for (int column = 0; column < g.width; ++column, ++at)
                if (font->data[at >> 3] & 0x80u >> (at & 7u))
                    plot(context, (int)(pen + (unsigned)(g.left + column)),
                         (int)((unsigned)y + (unsigned)(g.top + row)));
        pen += (unsigned)g.advance;
    }
    return (int)pen;
}

void glyphmill_buffer_init(glyphmill_buffer* buffer, unsigned char* pixels, int width, int height) {
    buffer->pixels = pixels;
    buffer->width = width;
    buffer->height = height;
    buffer->clip_left = 0;
    buffer->clip_top = 0;
    buffer->clip_right = width;
    buffer->clip_bottom = height;
}

static int inside(const glyphmill_buffer* buffer, int x, int y) {
    return x >= 0 && y >= 0 && x < buffer->width && y < buffer->height && x >= buffer->clip_left &&
           y >= buffer->clip_top && x < buffer->clip_right && y < buffer->clip_bottom;
}

void glyphmill_plot_rows(void* context, int x, int y) {
    glyphmill_buffer* buffer = (glyphmill_buffer*)context;
    if (!inside(buffer, x, y)) return;
    size_t stride = ((size_t)buffer->width + 7u) / 8u;
    buffer->pixels[(size_t)y * stride + (size_t)x / 8u] |= (unsigned char)(0x80u >> (x & 7));
}

void glyphmill_plot_pages(void* context, int x, int y) {
    glyphmill_buffer* buffer = (glyphmill_buffer*)context;
    if (!inside(buffer, x, y)) return;
    buffer->pixels[(size_t)(y / 8) * (size_t)buffer->width + (size_t)x] |=
        (unsigned char)(1u << (y & 7));
}
