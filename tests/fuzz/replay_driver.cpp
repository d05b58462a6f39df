// Stands in for libFuzzer where the compiler has none: runs every input file
// of the folders and files given, then -runs=N inputs made from them by
// seeded mutations (the same ones on every run, so a failure repeats), each
// at most -max_len bytes. Other libFuzzer options are accepted and ignored.
// An input that breaks a target's checks aborts, as under libFuzzer.
#include "split_mix.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

// Pieces that make mutations reach the interesting parts of JSON texts.
const char *const kFragments[] = {
    "\"", "\\", "{", "}", "[", "]", ":", ",", " ", "0", "-", ".", "e", "E", "+", "-0", "1e400", "1e-400",
    "18446744073709551616", "-9223372036854775809", "\\u", "\\ud83d", "\\ude00", "\\u0000", "\xC3\xA9", "\xED\xA0\x80",
    "\xF0\x9F\x98\x80", "\xC0\xAF", "\x01", "\xEF\xBB\xBF", "true", "false", "null", "\"a\":1", "{\"a\":1}", "[1,2]",
    "\"Data\":", "\"MessageType\":", "[[[[[[[[", "]]]]]]]]", "1e300", "1e18", "NaN",
};

std::string mutate(tarvo::test::SplitMix64 &rng, std::string text, const std::vector<std::string> &inputs)
{
    const auto below = [&rng](std::size_t n) { return n ? std::size_t(rng.next() % n) : 0; };
    const int edits = 1 + int(below(4));
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = below(text.size() + 1);
        switch (below(7)) {
        case 0:
            if (at < text.size())
                text[at] = char(below(256));
            break;
        case 1:
            text.insert(at, kFragments[below(std::size(kFragments))]);
            break;
        case 2:
            if (at < text.size())
                text.erase(at, 1 + below(16));
            break;
        case 3:
            text.resize(at);
            break;
        case 4: { // a piece repeated, now and then many times
            const std::string piece = text.substr(below(text.size() + 1), 1 + below(32));
            const std::size_t times = below(10) == 0 ? 1 + below(2000) : 1;
            std::string run;
            for (std::size_t i = 0; i < times; ++i)
                run += piece;
            text.insert(at, run);
            break;
        }
        case 5: { // spliced with another input
            const std::string &other = inputs[below(inputs.size())];
            text = text.substr(0, at) + other.substr(below(other.size() + 1));
            break;
        }
        default:
            if (at < text.size())
                text.replace(at, 1, kFragments[below(std::size(kFragments))]);
            break;
        }
    }
    return text;
}

void run(const std::string &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.data()), input.size());
}

} // namespace

int main(int argc, char **argv)
{
    long runs = 0;
    std::size_t maxLen = 4096;
    std::uint64_t seed = 1;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0)
            runs = std::strtol(argv[i] + 6, nullptr, 10);
        else if (arg.rfind("-max_len=", 0) == 0)
            maxLen = std::size_t(std::strtoull(argv[i] + 9, nullptr, 10));
        else if (arg.rfind("-seed=", 0) == 0)
            seed = std::strtoull(argv[i] + 6, nullptr, 10);
        else if (!arg.empty() && arg[0] == '-')
            continue;
        else if (std::filesystem::is_directory(arg)) {
            for (const auto &entry : std::filesystem::directory_iterator(arg))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.emplace_back(arg);
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> inputs;
    for (const auto &file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 2;
        }
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (inputs.empty())
        inputs.emplace_back();
    for (const std::string &input : inputs)
        run(input);
    tarvo::test::SplitMix64 rng(seed);
    for (long i = 0; i < runs; ++i) {
        std::string input = mutate(rng, inputs[std::size_t(rng.next() % inputs.size())], inputs);
        if (input.size() > maxLen)
            input.resize(maxLen);
        run(input);
    }
    std::printf("replayed %zu inputs and %ld mutations of them\n", inputs.size(), runs);
    return 0;
}
