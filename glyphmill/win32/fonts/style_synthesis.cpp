// Bold and italic made from a regular face. The strengths are Windows': its emboldened and
// slanted glyphs match these pixel for pixel from 11 to 24 pixels to the em.
#include "style_synthesis.h"

#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H

#include <algorithm>

constexpr int semibold = 600;

bool needs_emboldening(FT_Face face, LONG weight_asked) {
    if (weight_asked < semibold) return false;
    // A TrueType or OpenType face is bold by the bold bit of its OS/2 fsSelection (of the head
    // table's macStyle where it has no OS/2 table), which FreeType's style flags carry, and not
    // by its OS/2 usWeightClass: Windows makes bold from a face of weight 700 whose fsSelection
    // says regular, and none from a face of weight 400 whose fsSelection says bold.
    FT_WinFNT_HeaderRec header;
    if (FT_Get_WinFNT_Header(face, &header) == 0 && header.weight) return header.weight < semibold;
    return !(face->style_flags & FT_STYLE_FLAG_BOLD);
}

bool face_is_italic(FT_Face face) {
    constexpr FT_UShort fs_selection_italic = 1;
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF) return os2->fsSelection & fs_selection_italic;
    return face->style_flags & FT_STYLE_FLAG_ITALIC;
}

bool needs_slant(FT_Face face, BYTE italic_asked) {
    return italic_asked && !face_is_italic(face);
}

void embolden_outline(FT_Face face, FT_Outline* outline) {
    FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
    FT_Outline_EmboldenXY(outline, strength, strength);
}

FT_BBox slant_outline(FT_Outline* outline) {
    FT_BBox upright;
    FT_Outline_Get_CBox(outline, &upright);
    upright.xMin &= ~63;
    upright.yMin &= ~63;
    upright.xMax = (upright.xMax + 63) & ~63;
    upright.yMax = (upright.yMax + 63) & ~63;
    FT_Matrix shear = {0x10000, 0x4000, 0, 0x10000};
    FT_Outline_Transform(outline, &shear);
    // The shear moves only x, and the top corners furthest (the bottom ones the other way
    // where the box reaches below the baseline).
    FT_BBox slanted = upright;
    slanted.xMin = std::min(upright.xMin + FT_MulFix(upright.yMin, shear.xy),
                            upright.xMin + FT_MulFix(upright.yMax, shear.xy));
    slanted.xMax = std::max(upright.xMax + FT_MulFix(upright.yMin, shear.xy),
                            upright.xMax + FT_MulFix(upright.yMax, shear.xy));
    return slanted;
}

int embolden_bitmap(const FT_Bitmap& bitmap, std::vector<unsigned char>& image) {
    int width = int(bitmap.width) + 1;
    int pitch = (width + 7) / 8;
    image.assign(size_t(pitch) * bitmap.rows, 0);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* source = bitmap.buffer + long(row) * bitmap.pitch;
        unsigned char* target = image.data() + size_t(row) * pitch;
        for (unsigned x = 0; x < bitmap.width; ++x) {
            bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? source[x] >= 128
                                                               : (source[x / 8] >> (7 - x % 8)) & 1;
            if (!ink) continue;
            for (unsigned column : {x, x + 1}) target[column / 8] |= 0x80 >> (column % 8);
        }
    }
    return pitch;
}
