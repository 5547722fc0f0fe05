#pragma once
// GIF's LZW compression of one image's indices into its image data: the minimum code size byte,
// the codes in sub-blocks of at most 255 bytes, and the empty block that ends them.
//
// A pixel may be marked kOrTransparent: it looks the same written as its own index or as the
// image's transparent one. Each code stands for the longest string the table can match from
// where it starts, trying both ways for such pixels; kRatherTransparent says which way goes
// first when both match as far. With `lookAhead`, a code one pixel shorter is taken when the
// code after it then reaches further.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tolmerak {

// An encoder's input for one pixel: the index it shows, plus these bits.
inline constexpr uint16_t kOrTransparent = 0x100;
inline constexpr uint16_t kRatherTransparent = 0x200;

// The smallest minimum code size whose codes reach `highest` (GIF allows 2 to 8).
int MinimumCodeSize(int highest);

class LzwEncoder {
 public:
  // Appends the image data of `pixels` to `out`. Every index is below 1 << minCodeSize (2 to 8);
  // `transparent` is what pixels marked kOrTransparent may become (any value when none are).
  void Encode(std::span<const uint16_t> pixels, int transparent, int minCodeSize, bool lookAhead,
              std::vector<uint8_t>& out);

 private:
  static constexpr int kLongestCode = 12;
  static constexpr int kCodes = 1 << kLongestCode;
  static constexpr int kNone = -1;

  // A string the table holds, as it would be written: its code, the index its first pixel is
  // written as, where it ends, and the same for it without its last pixel (code kNone if it is a
  // single pixel).
  struct Match {
    int first = 0;
    int code = kNone;
    size_t end = 0;
    int shorterCode = kNone;
    size_t shorterEnd = 0;
  };

  // The longest string at `at`, over the ways its first pixel may be written. The string
  // before it is `previous` (kNone after a clear): the entry that string plus this first pixel
  // will add can be matched already.
  Match Longest(int previous, size_t at) const;
  Match LongestFrom(int first, size_t at) const;
  // Whether to look at the match after `match`, finding it in `next`: if the match one pixel
  // shorter lets the one after it reach further, `match` becomes that shorter one.
  bool LookAhead(Match& match, Match& next) const;

  // The codes a new table starts with: one per index, the clear code and the end code.
  void Start(int minCodeSize, std::vector<uint8_t>& out);
  void Put(int code);
  // After the code for `string` is written: the reader widens its codes once the next entry
  // needs another bit, then adds `string` followed by `first`, or the table starts afresh when
  // it is full. Returns false then.
  bool Grow(int string, int first);
  void ClearTable();
  void Finish();

  // The string that is `string` followed by `index`, or 0 if the table has none.
  uint16_t& Next(int string, int index) {
    return next_[static_cast<size_t>(string) << minCodeSize_ | static_cast<size_t>(index)];
  }
  uint16_t Next(int string, int index) const {
    return next_[static_cast<size_t>(string) << minCodeSize_ | static_cast<size_t>(index)];
  }

  std::span<const uint16_t> pixels_;
  int transparent_ = 0;
  int minCodeSize_ = 0;
  int clearCode_ = 0;
  int codeWidth_ = 0;
  int nextCode_ = 0;
  // Per string and following index, the longer string's code: 4096 << minCodeSize entries, all 0
  // between images. added_ lists the entries set since the last clear, to unset them. Mutable
  // for the one entry Longest adds while it looks, and takes out again.
  mutable std::vector<uint16_t> next_;
  std::array<uint32_t, kCodes> added_{};
  int addedCount_ = 0;

  std::vector<uint8_t>* out_ = nullptr;
  uint64_t bits_ = 0;
  int bitCount_ = 0;
  std::array<uint8_t, 256> block_{};  // length, then up to 255 bytes
};

}  // namespace tolmerak
