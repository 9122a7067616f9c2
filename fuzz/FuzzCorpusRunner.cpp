// Runs fuzz inputs through the fuzz entry without libFuzzer, so the normal
// (g++) build replays the seed corpus and every saved crash reproducer as a
// regression test. Arguments are files or folders (every file inside).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

bool runFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    std::size_t inputs = 0;
    bool readable = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto &entry : std::filesystem::recursive_directory_iterator(path)) {
                if (entry.is_regular_file()) {
                    readable = runFile(entry.path()) && readable;
                    ++inputs;
                }
            }
        } else {
            readable = runFile(path) && readable;
            ++inputs;
        }
    }
    std::printf("ran %zu inputs\n", inputs);
    // An empty corpus would pass without testing anything.
    return readable && inputs > 0 ? 0 : 1;
}
