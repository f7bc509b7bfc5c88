// Bold and italic for a face that lacks them, made from its regular glyphs as Windows makes
// them.
#pragma once

#include "windows.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

// Bold asked for (FW_SEMIBOLD or heavier) from a face that is not bold.
bool needs_emboldening(FT_Face face, LONG weight_asked);

// Whether a face is italic as Windows reads it: by OS/2 fsSelection bit 0 (ITALIC) alone, so an
// oblique face (bit 9) or one with head.macStyle italic but without the bit is upright, chosen
// as such and slanted once more for italic. A face without an OS/2 table goes by its own style.
bool face_is_italic(FT_Face face);

// Italic asked for from a face that is upright. A bitmap face gets no slant: Windows draws
// its glyphs one pixel to the left instead.
bool needs_slant(FT_Face face, BYTE italic_asked);

// Thickens the outline by a 24th of the em each way; the glyph's advance grows by one pixel.
void embolden_outline(FT_Face face, FT_Outline* outline);

// Leans the outline right by a quarter of its height above the baseline, and gives the box
// (26.6, on whole pixels) that Windows renders it into: not the slanted outline's own box but
// the slant of the upright outline's box, widened to whole pixels first. The box matters to
// the bilevel rasteriser, whose dropout control sets a pixel only inside it, so a thin stroke
// at the rim of the slanted box comes out a pixel to the side of where the tighter box puts it.
FT_BBox slant_outline(FT_Outline* outline);

// Bold for a bitmap glyph: each row laid over itself one pixel to the right, into image as
// one bit a pixel, one column wider. Returns the image's pitch.
int embolden_bitmap(const FT_Bitmap& bitmap, std::vector<unsigned char>& image);
