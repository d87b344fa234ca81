// Writes the memory point file the process benchmark converts: 100 numbered points.
// Usage: tavrik-bench-input OUT.mem
#include <cstdio>

#include "tests/support/mem_fixture.h"

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const std::vector<std::uint8_t> image = tavrik::testing::MakeMemImage(tavrik::testing::MakeNumberedPoints(100));
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) return 1;
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
