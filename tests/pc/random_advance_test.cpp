/*
 * Checks that jumping n draws ahead with Random::Advanced gives the state that n calls of Next
 * reach.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "pc/random.h"

namespace tolmerak {
namespace {

TEST(RandomAdvanced, SameAsDrawingOneByOne) {
  for (const uint32_t start : {Random::kStartState, 0u, 0xFFFFFFu, 0x5A5A5Au}) {
    Random random;
    random.Resume(start);
    // Carries over from one n to the next, so the list must stay in ascending order.
    uint64_t drawn = 0;
    for (const uint64_t n : {0, 1, 2, 3, 4, 5, 17, 320, 3759, 65536, 100000}) {
      for (; drawn < n; ++drawn) random.Next();
      EXPECT_EQ(Random::Advanced(start, n), random.State()) << start << " " << n;
    }
    // The sequence has the full period of 2^24 draws.
    EXPECT_EQ(Random::Advanced(start, uint64_t{1} << 24), start);
    // Every shorter period dividing 2^24 also divides 2^23, so this rules them all out.
    EXPECT_NE(Random::Advanced(start, uint64_t{1} << 23), start);
  }
}

TEST(RandomAdvanced, ResumeCarriesOn) {
  Random a;
  for (int i = 0; i < 10; ++i) a.Next();
  Random b;
  b.Resume(a.State());
  EXPECT_EQ(a.Next(), b.Next());
  EXPECT_EQ(a.State(), b.State());
}

}  // namespace
}  // namespace tolmerak
