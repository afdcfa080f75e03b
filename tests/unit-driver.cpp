// The driver of a program's unit tests. The test file includes the program's
// source, main and all, and is linked with this file: the program's main
// hands over to the runner, which hands over to this driver instead of
// running the program, so the tests run with no renamed main.

#include "support/run.hpp"

#include <gtest/gtest.h>

int support::driveInstead(int argc, char** argv, const About& /*about*/, Program /*program*/)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
