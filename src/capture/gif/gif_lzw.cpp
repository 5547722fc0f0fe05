#include "capture/gif/gif_lzw.h"

#include <utility>

namespace tolmerak {
namespace {

// How many other ways of writing a string Longest tries, beyond the first it follows.
constexpr int kMaxBranches = 64;

}  // namespace

int MinimumCodeSize(int highest) {
  int size = 2;
  while (size < 8 && highest >= 1 << size) ++size;
  return size;
}

void LzwEncoder::Encode(std::span<const uint16_t> pixels, int transparent, int minCodeSize,
                        bool lookAhead, std::vector<uint8_t>& out) {
  pixels_ = pixels;
  transparent_ = transparent;
  Start(minCodeSize, out);
  int previous = kNone;
  size_t at = 0;
  Match match;
  bool matched = false;  // the look-ahead found the match at `at` already
  while (at < pixels.size()) {
    if (!matched) match = Longest(previous, at);
    if (previous != kNone && !Grow(previous, match.first)) {
      // A fresh table: what the match counted on is gone.
      previous = kNone;
      match = Longest(previous, at);
    }
    Match next;
    matched = lookAhead && LookAhead(match, next);
    Put(match.code);
    previous = match.code;
    at = match.end;
    if (matched) match = next;
  }
  if (previous != kNone) Grow(previous, kNone);
  Put(clearCode_ + 1);
  ClearTable();
  Finish();
}

bool LzwEncoder::LookAhead(Match& match, Match& next) const {
  if (match.shorterCode == kNone || match.end == pixels_.size()) return false;
  next = Longest(match.code, match.end);
  const Match afterShorter = Longest(match.shorterCode, match.shorterEnd);
  if (afterShorter.end > next.end) {
    match.code = match.shorterCode;
    match.end = match.shorterEnd;
    next = afterShorter;
  }
  return true;
}

LzwEncoder::Match LzwEncoder::Longest(int previous, size_t at) const {
  const uint16_t pixel = pixels_[at];
  int firsts[2] = {pixel & 0xFF, kNone};
  if (pixel & kOrTransparent) {
    firsts[1] = transparent_;
    if (pixel & kRatherTransparent) std::swap(firsts[0], firsts[1]);
  }
  Match best;
  for (const int first : firsts) {
    if (first == kNone) continue;
    // The entry the previous string and this first pixel will add, as the reader will have it
    // when it reads this code.
    uint16_t* added = nullptr;
    if (previous != kNone && nextCode_ < kCodes) {
      uint16_t& entry =
          next_[static_cast<size_t>(previous) << minCodeSize_ | static_cast<size_t>(first)];
      if (entry == 0) {
        entry = static_cast<uint16_t>(nextCode_);
        added = &entry;
      }
    }
    const Match match = LongestFrom(first, at);
    if (added != nullptr) *added = 0;
    if (match.end > best.end) best = match;
  }
  return best;
}

// Follows the table from the pixel at `at`, written as `first`, as far as it goes; where a pixel
// could go on both ways, the way it rather takes first, and the other later.
LzwEncoder::Match LzwEncoder::LongestFrom(int first, size_t at) const {
  struct Walk {
    int code;
    int parent;
    size_t end;
  };
  std::array<Walk, kMaxBranches> others;
  int waiting = 0;
  int tried = 0;
  Match best{first, first, at + 1, kNone, at};
  Walk walk{first, kNone, at + 1};
  for (;;) {
    for (;;) {
      if (walk.end > best.end) best = {first, walk.code, walk.end, walk.parent, walk.end - 1};
      if (walk.end == pixels_.size()) break;
      const uint16_t pixel = pixels_[walk.end];
      const uint16_t own = Next(walk.code, pixel & 0xFF);
      const uint16_t kept = pixel & kOrTransparent ? Next(walk.code, transparent_) : 0;
      if (own == 0 && kept == 0) break;
      const bool keep = kept != 0 && (own == 0 || (pixel & kRatherTransparent));
      const uint16_t other = keep ? own : kept;
      if (other != 0 && waiting < kMaxBranches)
        others[waiting++] = {other, walk.code, walk.end + 1};
      walk = {keep ? kept : own, walk.code, walk.end + 1};
    }
    if (waiting == 0 || ++tried > kMaxBranches) break;
    walk = others[--waiting];
  }
  return best;
}

void LzwEncoder::Start(int minCodeSize, std::vector<uint8_t>& out) {
  minCodeSize_ = minCodeSize;
  clearCode_ = 1 << minCodeSize;
  const size_t entries = static_cast<size_t>(kCodes) << minCodeSize;
  if (next_.size() < entries) next_.resize(entries, 0);
  out_ = &out;
  out.push_back(static_cast<uint8_t>(minCodeSize));
  bits_ = 0;
  bitCount_ = 0;
  block_[0] = 0;
  codeWidth_ = minCodeSize + 1;
  nextCode_ = clearCode_ + 2;
  Put(clearCode_);
}

void LzwEncoder::Put(int code) {
  bits_ |= static_cast<uint64_t>(code) << bitCount_;
  bitCount_ += codeWidth_;
  while (bitCount_ >= 8) {
    block_[++block_[0]] = static_cast<uint8_t>(bits_);
    bits_ >>= 8;
    bitCount_ -= 8;
    if (block_[0] == 255) {
      out_->insert(out_->end(), block_.begin(), block_.end());
      block_[0] = 0;
    }
  }
}

// The reader adds its entry for a code when it reads the next one, so it widens its codes a
// step after the writer has used the last code of a width.
bool LzwEncoder::Grow(int string, int first) {
  if (nextCode_ >= 1 << codeWidth_ && codeWidth_ < kLongestCode) ++codeWidth_;
  if (first == kNone) return true;
  if (nextCode_ < kCodes) {
    // A string the table has already keeps its first code; the reader's new one goes unused.
    uint16_t& entry = Next(string, first);
    if (entry == 0) {
      entry = static_cast<uint16_t>(nextCode_);
      added_[static_cast<size_t>(addedCount_++)] = static_cast<uint32_t>(&entry - next_.data());
    }
    ++nextCode_;
    return true;
  }
  Put(clearCode_);
  ClearTable();
  codeWidth_ = minCodeSize_ + 1;
  nextCode_ = clearCode_ + 2;
  return false;
}

void LzwEncoder::ClearTable() {
  for (int i = 0; i < addedCount_; ++i) next_[added_[static_cast<size_t>(i)]] = 0;
  addedCount_ = 0;
}

void LzwEncoder::Finish() {
  if (bitCount_ > 0) {
    block_[++block_[0]] = static_cast<uint8_t>(bits_);
    bits_ = 0;
    bitCount_ = 0;
  }
  if (block_[0] > 0) out_->insert(out_->end(), block_.begin(), block_.begin() + block_[0] + 1);
  out_->push_back(0);
}

}  // namespace tolmerak
