/* Just enough of LVGL's font types to compile lv_font_conv's "--format lvgl" output for a size
   measurement: the records as LVGL 9 lays them out, the drawing functions only declared. */
#ifndef BENCH_LVGL_H
#define BENCH_LVGL_H

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

/* Gives a generated font the constants and records it is initialised with. Lookup runs from
   `lv_font_t` through its untyped `dsc` to `lv_font_fmt_txt_dsc_t`, which points at the bitmaps,
   glyph records, character maps and kerning. Field order and widths decide the size measured, so a
   change here changes the result. */
#define LVGL_VERSION_MAJOR 9
#define LVGL_VERSION_MINOR 0
/* The patch number z is ignored: (9, 0, 5) holds, (8, 3, 0) and (9, 1, 0) do not. */
#define LV_VERSION_CHECK(x, y, z) (x == LVGL_VERSION_MAJOR && y <= LVGL_VERSION_MINOR)
#define LV_ATTRIBUTE_LARGE_CONST
#define LV_FONT_SUBPX_NONE 0
#define LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL 0
#define LV_FONT_FMT_TXT_CMAP_SPARSE_FULL 1
#define LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY 2
#define LV_FONT_FMT_TXT_CMAP_SPARSE_TINY 3

typedef struct {
    /* Shares one 32-bit word with `adv_w`, so byte offsets end at 1048575. */
    uint32_t bitmap_index : 20;
    /* In sixteenths of a pixel: 4095 is just under 256 pixels. */
    uint32_t adv_w : 12;
    uint8_t box_w;
    uint8_t box_h;
    int8_t ofs_x;
    int8_t ofs_y;
} lv_font_fmt_txt_glyph_dsc_t;

typedef struct {
    uint32_t range_start;
    uint16_t range_length;
    /* In the FORMAT0_TINY case glyph ids run on from here: with `range_start` 32 and 1 here, code
       65 is glyph 34. */
    uint16_t glyph_id_start;
    const void* unicode_list;
    const void* glyph_id_ofs_list;
    uint16_t list_length;
    uint8_t type;
} lv_font_fmt_txt_cmap_t;

typedef struct {
    const void* glyph_ids;
    const int8_t* values;
    uint32_t pair_cnt : 30;
    uint32_t glyph_ids_size : 2;
} lv_font_fmt_txt_kern_pair_t;

typedef struct {
    /* A row per left class, classes counted from 1: with 5 right classes, left 2 and right 3 give
       index 1 * 5 + 2 = 7. */
    const int8_t* class_pair_values;
    const uint8_t* left_class_mapping;
    const uint8_t* right_class_mapping;
    uint8_t left_class_cnt;
    uint8_t right_class_cnt;
} lv_font_fmt_txt_kern_classes_t;

typedef struct {
    const uint8_t* glyph_bitmap;
    const lv_font_fmt_txt_glyph_dsc_t* glyph_dsc;
    const lv_font_fmt_txt_cmap_t* cmaps;
    /* Untyped because `kern_classes` chooses the record: 1 for classes, 0 for pairs. */
    const void* kern_dsc;
    uint16_t kern_scale;
    uint16_t cmap_num : 9;
    uint16_t bpp : 4;
    uint16_t kern_classes : 1;
    uint16_t bitmap_format : 2;
} lv_font_fmt_txt_dsc_t;

typedef struct lv_font_t {
    bool (*get_glyph_dsc)(const struct lv_font_t*, void*, uint32_t, uint32_t);
    const void* (*get_glyph_bitmap)(void*, void*);
    int32_t line_height;
    int32_t base_line;
    uint8_t subpx : 2;
    uint8_t kerning : 1;
    int8_t underline_position;
    int8_t underline_thickness;
    const void* dsc;
    const struct lv_font_t* fallback;
    void* user_data;
} lv_font_t;

/* Must match the `get_glyph_dsc` pointer type, since fonts store this address there. */
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t* font, void* dsc, uint32_t letter,
                                   uint32_t letter_next);
const void* lv_font_get_bitmap_fmt_txt(void* dsc, void* draw_buf);

#endif
