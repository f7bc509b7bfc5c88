// PNG files of palette pictures, written for speed: the specimen sheet holds a handful of
// colours in long runs and repeated rows, which a plain run and row-copy encoder compresses
// well at a fraction of the cost of a general deflate.
#pragma once

#include <string>
#include <vector>

// Appends a picture of width by height palette indices, row by row, as an 8-bit palette PNG to
// png; palette holds 3 bytes (red, green, blue) for each of its 1 to 256 colours. Returns false
// for a picture the format cannot hold.
bool write_palette_png(std::string& png, int width, int height,
                       const std::vector<unsigned char>& indices,
                       const std::vector<unsigned char>& palette);
