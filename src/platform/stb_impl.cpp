// The one translation unit that holds stb's image writer (the reader lives
// in platform/image.cpp).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
