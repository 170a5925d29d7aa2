// Writes a collection of D64 images with varied contents for bench/collection:
//   make_collection FOLDER COUNT
// The images go into 100 subfolders of FOLDER. Contents come from a fixed seed, so every
// run makes the same collection. About one disk in a hundred holds a file named INTRO.

// project
#include "ostrel/ostrel.h"

// std
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Builds D64 disks from a single random generator and writes each one to its own file. main
// creates the generator and passes it by reference to makeDisk, which passes it on to randomName,
// so each disk depends on the draws made for the disks before it. Adding, dropping or reordering a
// draw therefore changes the disks that follow, while a larger COUNT leaves the earlier ones as
// they were.
constexpr std::string_view syllables[] = {"ZAK", "MO", "RA", "TIN", "BLA", "STER", "QU", "OX", "VEX", "LO",
                                          "DE", "MO", "NI", "KA", "PUL", "SE", "GRO", "ID", "FU", "TRON"};

ostrel::Bytes ascii(const std::string& text) { return ostrel::Bytes(text.begin(), text.end()); }

std::string randomName(std::mt19937& random) {
    std::string name;
    const int parts = 1 + static_cast<int>(random() % 4);
    // The length is tested before a syllable is added, so 11 characters plus "STER" still gives
    // 15.
    for (int i = 0; i < parts && name.size() < 12; ++i) name += syllables[random() % std::size(syllables)];
    if (random() % 3 == 0) name += " " + std::to_string(random() % 100);
    // With a number such as " 42", 15 characters grow to 18; the cut keeps the 16 that a CBM file
    // name can hold.
    return name.substr(0, 16);
}

ostrel::DiskImage makeDisk(std::mt19937& random, int number) {
    ostrel::DiskImage image = ostrel::DiskImage::blank(ostrel::DiskFormat::d64, std::nullopt,
                                                       ascii("DISK " + std::to_string(number)), ascii("BC"));
    // The repeated entry is a weight: three files in five are PRG on average.
    constexpr ostrel::CBMFileType types[] = {ostrel::CBMFileType::prg, ostrel::CBMFileType::prg,
                                             ostrel::CBMFileType::prg, ostrel::CBMFileType::seq,
                                             ostrel::CBMFileType::usr};
    const int files = 1 + static_cast<int>(random() % 24);
    const bool intro = random() % 100 == 0;
    for (int i = 0; i < files; ++i) {
        // With one file, files / 2 is 0, so that file becomes INTRO. No random name is drawn for
        // INTRO.
        const std::string name = intro && i == files / 2 ? "INTRO" : randomName(random);
        // Sizes run from 1 to 7620 bytes, at most 30 blocks of 254 data bytes.
        ostrel::Bytes data(1 + random() % (254 * 30));
        for (ostrel::Byte& b : data) b = static_cast<ostrel::Byte>(random());
        try {
            // Random names can repeat within a disk, so each goes through uniqueName first.
            image.addFile(image.uniqueName(ascii(name)), types[random() % std::size(types)], data);
        } catch (const ostrel::DiskError&) {
            break; // the disk is full
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_collection FOLDER COUNT\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int count = std::stoi(argv[2]);
    std::mt19937 random(1541);
    for (int n = 0; n < count; ++n) {
        char name[64];
        // Image 1234 becomes "34/disk-01234.d64".
        std::snprintf(name, sizeof name, "%02d/disk-%05d.d64", n % 100, n);
        const std::filesystem::path path = folder / name;
        std::filesystem::create_directories(path.parent_path());
        const ostrel::DiskImage image = makeDisk(random, n);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.bytes().data()), static_cast<std::streamsize>(image.bytes().size()));
        if (!out) {
            std::fprintf(stderr, "make_collection: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
