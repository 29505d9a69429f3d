// Test entry: quiet log echo unless GP_TEST_LOG is set, so failures are easy to read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("GP_TEST_LOG")) Debug::SetEcho(false);
    return RUN_ALL_TESTS();
}
