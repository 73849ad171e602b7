#include <gtest/gtest.h>

#include "src/resources/InsertionMap.h"

namespace tb {
namespace {

using Keys = std::vector<std::string>;

// Listing order is slot order: a new key takes the most recently freed slot.
TEST(InsertionMap, NewKeysReuseTheLastFreedSlotFirst) {
    InsertionMap<int> m;
    for (const char* k : {"a", "b", "c"}) m.insert(k, 1);
    EXPECT_EQ(*m.take("b"), 1);
    m.insert("d", 2);
    EXPECT_EQ(m.keys(), (Keys{"a", "d", "c"}));
    (void)m.take("a");
    (void)m.take("c");
    m.insert("e", 3);  // c's slot, freed last
    m.insert("f", 4);  // then a's
    m.insert("g", 5);  // then a new one at the end
    EXPECT_EQ(m.keys(), (Keys{"f", "d", "e", "g"}));
    EXPECT_EQ(*m.find("e"), 3);
    EXPECT_FALSE(m.take("zzz"));
    EXPECT_EQ(m.size(), 4u);
    m.clear();
    m.insert("h", 6);
    EXPECT_EQ(m.keys(), Keys{"h"});
}

} // namespace
} // namespace tb
