// Test entry: quiet log echo unless GP_TEST_LOG is set, so failures are easy to read; an error line a
// test did not declare with ExpectErrors fails it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "support/ExpectErrors.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("GP_TEST_LOG")) Debug::SetEcho(false);
    testing_support::InstallErrorWatch();
    return RUN_ALL_TESTS();
}
