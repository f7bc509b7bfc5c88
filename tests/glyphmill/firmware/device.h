/* A graphics library's device.h as firmware has it: FONT holds plain, non-const pointers. */
#ifndef DEVICE_H
#define DEVICE_H

typedef unsigned short IMAGEBITS;

typedef struct {
    char* name;
    int maxwidth;
    int height;
    int firstchar;
    int size;
    IMAGEBITS* bits;
    unsigned short* offset;
    unsigned char* width;
} FONT;

#endif
