// Font files made known to the process alone: which files the layer takes, the families it
// then lists, and that their faces come before installed fonts of the same name.
#include "bdf_font.h"
#include "font_collection.h"
#include "objects.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The process id in the name keeps test processes running side by side apart, but two calls with
// the same name in one process write the same file. The caller removes the file.
std::string scratch_file(const std::string& name, const std::string& text) {
    std::string path =
        testing::TempDir() + "glyphmill_private_" + std::to_string(getpid()) + "_" + name;
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
    // closed before a caller hands the path on.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Enumeration callback for families_named, whose vector arrives as an address in data. Returning 1
// continues the enumeration; 0 would end it after the first family.
int CALLBACK take_family(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
    reinterpret_cast<std::vector<std::string>*>(data)->push_back(font->lfFaceName);
    return 1;
}

std::vector<std::string> families_named(const char* face) {
    LOGFONTA description{};
    // DEFAULT_CHARSET matches by name whatever the character set, where the zero left by the
    // initialiser would mean ANSI_CHARSET.
    description.lfCharSet = DEFAULT_CHARSET;
    snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", face);
    std::vector<std::string> families;
    EnumFontFamiliesExA(nullptr, &description, take_family, reinterpret_cast<LPARAM>(&families), 0);
    return families;
}

// The cell height of the face at 8 pixels and the advance of its A.
SIZE cell_of(const char* face) {
    LOGFONTA description{};
    // A negative height asks for an em of 8 pixels; a positive one would ask for a cell of 8.
    description.lfHeight = -8;
    description.lfWeight = FW_NORMAL;
    snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", face);
    HFONT font = CreateFontIndirectA(&description);
    EXPECT_NE(font, nullptr);
    HDC dc = GetDC(nullptr);
    SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, "A", 1, &size);
    ReleaseDC(nullptr, dc);
    return size;
}

TEST(PrivateFonts, TakeOnlyFilesWithAFaceToDraw) {
    struct Case {
        std::string path;
        int faces;
    };
    std::string bdf = scratch_file("test.bdf", bdf_font("Glyphmill Private", 5));
    std::string text = scratch_file("text.ttf", "not a font\n");
    std::string empty = scratch_file("empty.bdf", "");
    // The last three paths are a folder, a name that does not exist, and a path that treats a
    // regular file as a folder; each must count 0 faces.
    for (const Case& c : {Case{bdf, 1}, Case{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 1},
                          Case{text, 0}, Case{empty, 0}, Case{testing::TempDir(), 0},
                          Case{bdf + ".missing", 0}, Case{bdf + "/x", 0}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(AddFontResourceExA(c.path.c_str(), FR_PRIVATE, nullptr), c.faces);
    }
    for (const std::string& path : {bdf, text, empty}) remove(path.c_str());
}

TEST(PrivateFonts, NewFamilyIsListedOnceAdded) {
    // Private fonts belong to the whole process and no test here takes its own out again, so this
    // needs a process where the family has not been added yet.
    EXPECT_TRUE(families_named("Glyphmill Private").empty());
    std::string bdf = scratch_file("listed.bdf", bdf_font("Glyphmill Private", 5));
    ASSERT_EQ(AddFontResourceExA(bdf.c_str(), FR_PRIVATE, nullptr), 1);
    EXPECT_EQ(families_named("Glyphmill Private"), std::vector<std::string>({"Glyphmill Private"}));
    // Face names match without regard to case.
    EXPECT_EQ(families_named("glyphmill private").size(), 1u);
    EXPECT_EQ(cell_of("Glyphmill Private").cy, 8);
    remove(bdf.c_str());
}

// A private file of an installed family adds no name, but its face is the one drawn.
TEST(PrivateFonts, ComeBeforeAnInstalledFontOfTheSameFamily) {
    EXPECT_EQ(families_named("DejaVu Sans").size(), 1u);
    // The installed face must not advance by 7 already, or the 7 expected after the file is added
    // would prove nothing.
    EXPECT_NE(cell_of("DejaVu Sans").cx, 7);
    std::string bdf = scratch_file("same.bdf", bdf_font("DejaVu Sans", 7));
    ASSERT_EQ(AddFontResourceExA(bdf.c_str(), FR_PRIVATE, nullptr), 1);
    EXPECT_EQ(families_named("DejaVu Sans").size(), 1u);
    EXPECT_EQ(cell_of("DejaVu Sans").cx, 7);
    EXPECT_EQ(cell_of("DejaVu Sans").cy, 8);
    remove(bdf.c_str());
}

// Every face of a collection is taken, each from its own place in the file.
TEST(PrivateFonts, EveryFaceOfACollection) {
    const std::string folder = "/usr/share/fonts/truetype/dejavu/";
    std::string collection = scratch_file(
        "three.ttc", collection_of({folder + "DejaVuSerif.ttf", folder + "DejaVuSansMono.ttf",
                                    folder + "DejaVuSans.ttf"}));
    ASSERT_EQ(AddFontResourceExA(collection.c_str(), FR_PRIVATE, nullptr), 3);
    // In the order the files were joined, so that index is also the face's expected place in the
    // collection.
    const char* faces[] = {"DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans"};
    for (int index = 0; index < 3; ++index) {
        LOGFONTA description{};
        description.lfWeight = FW_NORMAL;
        snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", faces[index]);
        char path[4096];
        // Starts at -1 so that an index left unset cannot pass for face 0.
        int found = -1;
        ASSERT_TRUE(find_private_font(description, path, sizeof path, &found)) << faces[index];
        EXPECT_EQ(path, collection);
        EXPECT_EQ(found, index) << faces[index];
    }
    remove(collection.c_str());
}

} // namespace
