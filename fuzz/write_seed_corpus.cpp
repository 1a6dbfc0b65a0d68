// Writes the fuzzer's seed corpus into the folder given: the 26 glyphs of the stroke font and
// the setting strings the program runs, one file each.

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "vectortext/glyph_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_seed_corpus FOLDER\n";
        return 2;
    }
    std::vector<std::string> seeds(vectortext::glyphTable.begin(), vectortext::glyphTable.end());
    for (const char* setting : {"S12C14", "C0", "BM 200, 32", "bR2", "BR5", "BM0, 12", "BM-14,+7"})
        seeds.emplace_back(setting);
    for (std::size_t k = 0; k < seeds.size(); ++k) {
        std::ofstream file(std::string(argv[1]) + "/seed-" + std::to_string(k), std::ios::binary);
        file << seeds[k];
        if (!file) {
            std::cerr << "write_seed_corpus: cannot write into " << argv[1] << "\n";
            return 1;
        }
    }
    return 0;
}
