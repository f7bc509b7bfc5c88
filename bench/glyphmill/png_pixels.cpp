// Writes the pixels of a PNG picture to standard output as 8-bit RGB, row by row after a line
// "WIDTH HEIGHT", so that two pictures stored in different ways can be compared pixel for pixel
// with cmp. libpng decodes it, not the writer that made it.
//   png_pixels FILE.png
#include <png.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: png_pixels FILE.png\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        fprintf(stderr, "png_pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        fprintf(stderr, "png_pixels: %s: %s\n", argv[1], image.message);
        return 1;
    }
    printf("%u %u\n", image.width, image.height);
    fwrite(pixels.data(), 1, pixels.size(), stdout);
    return 0;
}
