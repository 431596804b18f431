/*
 * Seeds the cash-flow generator and pins its first draw to an exact value, so seeding must fully
 * determine it.
 */
#include <gtest/gtest.h>

#include "instance/cashflow.h"

TEST(Smoke, FirstDrawFromSeedZero) {
  cashrng g;
  g.seed(0);
  EXPECT_EQ(g.draw(), 38);
}
