// The fuzz targets' inputs without libFuzzer: every file named, or in a folder named, goes through
// the target once, whole and then cut short at each length, in the order of their names. A fault
// (a sanitizer's report, a failed check) ends the run as it would end a fuzzing one; otherwise it
// prints how many files and runs there were. Finding no file at all is an error.
//   fuzz_replay_NAME FILE_OR_FOLDER...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Defined by the targets that set something up once; libFuzzer calls it first when it is.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> FilesOf(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path named(argv[i]);
    if (std::filesystem::is_directory(named)) {
      std::vector<std::filesystem::path> inFolder;
      for (const auto& entry : std::filesystem::directory_iterator(named)) {
        if (entry.is_regular_file()) inFolder.push_back(entry.path());
      }
      std::sort(inFolder.begin(), inFolder.end());
      files.insert(files.end(), inFolder.begin(), inFolder.end());
    } else {
      files.push_back(named);
    }
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::filesystem::path> files = FilesOf(argc, argv);
  // Some targets silence the standard streams there: this driver writes with stdio.
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  if (files.empty()) {
    std::fprintf(stderr, "%s: no input files in the folders named\n", argv[0]);
    return 2;
  }
  size_t runs = 0;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], file.c_str());
      return 2;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    // Whole, then every shorter length: where each of the target's reads runs out of input.
    for (size_t length = bytes.size() + 1; length-- > 0; ++runs) {
      // A copy of exactly `length` bytes, so that a read past it is caught.
      const std::unique_ptr<uint8_t[]> input(new uint8_t[length]);
      std::copy_n(bytes.begin(), length, input.get());
      LLVMFuzzerTestOneInput(input.get(), length);
    }
  }
  std::printf("%zu files, %zu runs, no fault\n", files.size(), runs);
  return 0;
}
