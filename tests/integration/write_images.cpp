// Writes the test images of the specials document into a folder: the same
// pattern as PCX, GEM IMG and BMP (bild.pcx, bild.img, bild.bmp) and as
// text (bild.txt, '#' ink), for the independent readers to check.
#include <cstdio>
#include <string>

#include "tests/support/image_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_images FOLDER\n");
        return 2;
    }
    std::string dir = argv[1];
    Art art = muster_art(37, 23);
    ImgOptionen img;
    img.muster = true;
    bool ok = datei_schreiben(dir + "/bild.pcx", pcx_datei(art)) && datei_schreiben(dir + "/bild.img", img_datei(art, img)) &&
              datei_schreiben(dir + "/bild.bmp", bmp_datei(art));
    std::string text;
    for (const std::string& z : art) text += z + "\n";
    ok = ok && datei_schreiben(dir + "/bild.txt", std::vector<uint8_t>(text.begin(), text.end()));
    return ok ? 0 : 1;
}
