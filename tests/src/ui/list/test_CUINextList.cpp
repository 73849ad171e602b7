/*
 * Drives a CUINextList of 50 entries through the list fixture and checks which views live as the
 * content moves. Each test builds a list, steps once, calls Init, then reads the half-open window
 * from m_StartIndex to m_EndIndex, the view count or the journal. The buffer widens that window
 * beyond the viewport on both sides, clamped to the entries that exist.
 */
#include "tests/src/ui/list/ListFixture.h"

#include <gmock/gmock.h>

namespace tb::test {
namespace {

using ::testing::ElementsAre;

using NextList = ListTest;

TEST_F(NextList, BufferedWindowKeepsViewsBeyondTheViewport) {
    auto* list = Build<CUINextList>({false, 50, {100, 100}, {0, 0}, {600, 500}});
    Step();
    list->Init(50, std::make_unique<NextListRecorder>(journal));
    EXPECT_EQ(list->m_PoolSize, 6) << "the pool estimate ignores the buffer";
    EXPECT_EQ(list->m_EndIndex, 8);
    // The viewport shows entries 10 to 14: views live for 7 to 17.
    MoveContent({0, 1250, 0});
    // Less half the viewport height, 1250 is a scroll offset of 1000, so entry 10 is at the top
    // and a buffer of 3 starts at 7.
    EXPECT_EQ(list->m_StartIndex, 7);
    EXPECT_EQ(list->m_EndIndex, 18);
    EXPECT_EQ(Keys(*list), (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    // Near the end the clamp at the entry count holds.
    MoveContent({0, 4700, 0});
    // The offset is 4450, which puts entry 44 at the top, and 44 - 3 is 41.
    EXPECT_EQ(list->m_StartIndex, 41);
    EXPECT_EQ(list->m_EndIndex, 50);
    // bufferSize 0 is the plain window.
    list->bufferSize = 0;
    MoveContent({0, 700, 0});
    EXPECT_EQ(list->m_StartIndex, 4);
    EXPECT_EQ(list->m_EndIndex, 10);
}

TEST_F(NextList, ExtraViewsAreMadeOnTheFirstScrollOnly) {
    auto* list = Build<CUINextList>({false, 50, {100, 100}, {0, 0}, {600, 500}});
    Step();
    list->Init(50, nullptr);
    const int atInit = ViewCount();
    MoveContent({0, 1300.5f, 0});
    const int afterFirst = ViewCount();
    EXPECT_GT(afterFirst, atInit);
    // Offset 1050.5 touches entries 10 to 15, six in place of five, and 3 more on either side make
    // 12.
    EXPECT_EQ(afterFirst, 12) << "the widest buffered window";
    for (float y : {2000.0f, 1777.7f, 3000.25f, 400.0f}) {
        MoveContent({0, y, 0});
        EXPECT_EQ(ViewCount(), afterFirst) << y;
    }
}

TEST_F(NextList, RollToTheCurrentPositionIsAZeroLengthTweenAndTheFlightFollowsInTheSameFrame) {
    auto* list = Build<CUINextList>({false, 50, {100, 100}, {0, 10}, {600, 500}});
    Step();
    list->Init(50, std::make_unique<NextListRecorder>(journal));
    int done = 0;
    list->RollToIndex(0, 0, 1000, Ease::Linear, 0, [&] { ++done; });
    Step();
    EXPECT_EQ(done, 1) << "no floor on the duration";
    list->ItemToIndex(1, 20, 100000, 100000, 0, [&] { ++done; });
    EXPECT_EQ(list->m_hideItemIndex, 1);
    Step(3);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(list->m_hideItemIndex, -1);
    EXPECT_EQ(journal.front(), "show item0:0");
}

} // namespace
} // namespace tb::test
