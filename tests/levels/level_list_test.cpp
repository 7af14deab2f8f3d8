// The level list against the levels it names: row n builds level n, and each completion stores
// its level won and opens the next one; the last level's stores nothing and offers no next level.
#include <gmock/gmock.h>

#include <algorithm>

#include "common/Progress.h"
#include "tests/levels/level_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class ListedLevel : public ListedLevelTest {};

// A level made from a copy of another keeps the copy's number, name or restart unless each is
// changed; the map, the trace and the completion go by them.
TEST_P(ListedLevel, RowNBuildsLevelN) {
    const int n = GetParam().number;
    EXPECT_EQ(engine().scenes().runningScene()->className(), "Level_" + std::to_string(n))
        << "its className()";
    EXPECT_EQ(level().data().number, n) << "the number in its table";
    EXPECT_EQ(level().data().createScene, GetParam().createScene)
        << "the createScene in its table (its restart)";
}

TEST_P(ListedLevel, TheCompletionOpensTheNextLevelExceptAfterTheLast) {
    const int n = GetParam().number;
    const bool last = level::isLastLevel(n);
    Level = n - 1;
    Current_Level_Int = n;
    engine().store().setInt(kGetLevelKey, n - 1);
    engine().store().setInt(kGetCurrentLevelKey, n);
    const std::size_t from = mark();
    level().Level_Complete_Action(0);
    wait(1.1);  // the panel

    std::vector<std::string> written;
    for (const std::string& line : traceFrom(from, true)) {
        if (line.rfind("store-set", 0) == 0 || line.rfind("log ", 0) == 0) written.push_back(line);
    }
    if (last) {
        EXPECT_THAT(written, IsEmpty());
        EXPECT_EQ(Level, n - 1);
        EXPECT_EQ(Current_Level_Int, n);
        EXPECT_THAT(dumpLine("levelCompleteMenus.next"), IsEmpty());
    } else {
        const std::string next = std::to_string(n + 1);
        EXPECT_THAT(written, ElementsAre("store-set-int Get_Level " + std::to_string(n),
                                         "log " + std::to_string(n),
                                         "store-set-int Get_Current_Level " + next,
                                         "log Current_Level_Int==================" + next));
        EXPECT_EQ(Level, n);
        EXPECT_EQ(Current_Level_Int, n + 1);
        EXPECT_THAT(dumpLine("levelCompleteMenus.next/item"), HasSubstr("picture=next.png"));
    }

    // Back on the map, levels 1 to n + 1 are open: after the last one, every level.
    const level::PanelEntry map = level().clock().state().levelCompleteMenus[3];
    tap(centre(map.item) + map.menu->position());
    wait(1.1);
    const int open = std::min(n + 1, level::kLevelCount);
    for (int k = 1; k <= level::kLevelCount; ++k) {
        EXPECT_THAT(dumpLine("levelButtons." + std::to_string(k)),
                    HasSubstr(k <= open ? "opacity=255" : "opacity=100"))
            << "button " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ListedLevel, ::testing::ValuesIn(level::levels()), levelName);

}  // namespace
