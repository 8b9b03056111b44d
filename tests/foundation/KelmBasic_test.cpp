#include "foundation/KelmBasic.h"

#include <gtest/gtest.h>

TEST(NoValueMarker, IsOneNulCharacter) {
  ASSERT_EQ(NoValueMarker.size(), 1u);
  EXPECT_EQ(NoValueMarker[0], '\0');
}
