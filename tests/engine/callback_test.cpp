// The stored callable of timers: empty and filled, moved, kept inside or on the heap, and
// releasing what it captured.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "engine/core/callback.h"

namespace {

using Callback = eng::InlineFunction<int(int), 48>;

int twice(int x) {
    return 2 * x;
}

TEST(InlineFunction, EmptyOnlyFromNothingANullPointerOrAnEmptyStdFunction) {
    int (*none)(int) = nullptr;
    EXPECT_FALSE(Callback{});
    EXPECT_FALSE(Callback{nullptr});
    EXPECT_FALSE(Callback{none});
    EXPECT_FALSE(Callback{std::function<int(int)>{}});
    EXPECT_EQ(Callback{std::function<int(int)>{[](int x) { return x; }}}(5), 5);
    EXPECT_EQ(Callback{twice}(4), 8);
    EXPECT_EQ(Callback{&twice}(5), 10);
}

// Small closures live inside, big ones on the heap; both call, move and release alike.
class InlineFunctionSize : public ::testing::TestWithParam<bool> {};

TEST_P(InlineFunctionSize, CallsMovesAndReleasesItsCaptures) {
    auto token = std::make_shared<int>(7);
    Callback c;
    if (GetParam()) {
        std::array<int, 32> big{};
        big[5] = 1;
        c = [token, big](int x) { return x * *token + big[5]; };
    } else {
        c = [token](int x) { return x * *token + 1; };
    }
    EXPECT_EQ(token.use_count(), 2);
    EXPECT_EQ(c(3), 22);

    Callback moved = std::move(c);
    EXPECT_FALSE(c);  // NOLINT(bugprone-use-after-move): a moved-from callable is empty
    EXPECT_EQ(moved(2), 15);
    EXPECT_EQ(token.use_count(), 2);

    moved = [](int x) { return -x; };  // the old closure goes
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(moved(4), -4);
}

INSTANTIATE_TEST_SUITE_P(Closures, InlineFunctionSize, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OnTheHeap" : "Inside"; });

}  // namespace
