/*
 * Runs intro_main through to its return: Escape due after 0 frames still allows one frame.
 */
#include <gtest/gtest.h>

#include "app/lifecycle.h"
#include "platform/headless/headless.h"

TEST(Smoke, EscapeAtStartPresentsOneFrame) {
    headless::reset({});
    headless::script_key(0, headless::escape_key);
    EXPECT_EQ(intro_main(), 0);
    EXPECT_EQ(headless::frames_presented(), 1u);
}
