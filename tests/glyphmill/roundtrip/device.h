/* The parts of the target graphics library that a generated font file uses. */
#ifndef DEVICE_H
#define DEVICE_H

typedef unsigned short IMAGEBITS;

typedef struct {
    const char* name;
    int maxwidth;
    int height;
    int firstchar;
    int size;
    const IMAGEBITS* bits;
    const unsigned short* offset;
    const unsigned char* width;
} FONT;

#endif
