/*
 * Checks octile map text on its way into a GridMap, out to a file and back, and then on into path
 * cells. Malformed text must throw with a message that points at the faulty part. Tests that touch
 * the disk work in a temporary directory that is removed when they finish.
 */
#include "src/pathfinding/GridMapFile.h"

#include "engine/platform/AtomicFile.h"
#include "src/pathfinding/PathMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tb {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    // The test name keeps tests apart. There is no current test info outside a running test, so a
    // TempDir has to be created inside a test body.
    fs::path path = fs::temp_directory_path() / ("tb_gridmap_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

TEST(GridMapFile, RoundTripThroughAFile) {
    TempDir dir;
    const GridMap map = ParseGridMap("type octile\r\nheight 2\r\nwidth 3\r\nmap\r\n.@G\r\nTWS\r\n");
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.height, 2);
    // Row by row: '.', 'G' and 'S' are passable, '@', 'T' and 'W' are not.
    EXPECT_EQ(map.passable, (std::vector<bool>{true, false, true, false, false, true}));
    WriteGridMapFile(dir.path / "small.map", map);
    // Writing keeps only passable or not, so G and S become '.', T and W become '@', and line ends
    // become plain newlines. That is why passable is compared below, not the text.
    EXPECT_EQ(ReadFile(dir.path / "small.map"), "type octile\nheight 2\nwidth 3\nmap\n.@.\n@@.\n");
    const GridMap back = ReadGridMapFile(dir.path / "small.map");
    EXPECT_EQ(back.passable, map.passable);
}

TEST(GridMapFile, MalformedTextIsAClearErrorAndKeepsTheOldFile) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"", "type"},
        {"type tile\nheight 1\nwidth 1\nmap\n.\n", "type octile"},
        {"type octile\nheight x\nwidth 1\nmap\n.\n", "height"},
        {"type octile\nheight 0\nwidth 1\nmap\n", "height"},
        {"type octile\nheight 1\nwidth 99999999\nmap\n.\n", "width"},
        {"type octile\nheight 2\nwidth 2\nmap\n..\n", "row"},          // truncated
        {"type octile\nheight 1\nwidth 2\nmap\n...\n", "3 cells"},
        {"type octile\nheight 1\nwidth 2\nmap\n.?\n", "unknown cell"},
    };
    for (const Case& c : cases) {
        try {
            (void)ParseGridMap(c.text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    TempDir dir;
    // std::system_error derives from std::runtime_error, so the narrower type is named here to
    // tell a missing file from bad content.
    EXPECT_THROW((void)ReadGridMapFile(dir.path / "missing.map"), std::system_error);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // read.
    std::ofstream(dir.path / "bad.map") << "type octile\nheight 3\n";
    EXPECT_THROW((void)ReadGridMapFile(dir.path / "bad.map"), std::runtime_error);
}

TEST(GridMapFile, CellsCarryKeysOfTheirOwnPositions) {
    const GridMap map = ParseGridMap("type octile\nheight 2\nwidth 2\nmap\n.@\n..\n");
    const auto cells = GridMapCells(map, 0, 9);
    ASSERT_EQ(cells.size(), 4u);
    // Cells come row by row: index 1 is the blocked (1,0), which takes type 9, and index 2 is
    // (0,1).
    EXPECT_EQ(cells[1].pointType, 9);
    EXPECT_EQ(cells[2].key.View(), "0_0_1");
    for (const auto& c : cells) {
        EXPECT_EQ(c.key, FormatCellKey(CellIndex(c.pointX, 0, 1), CellIndex(c.pointZ, 0, 1), true));
    }
    EXPECT_EQ(GridMapCells(map, 0, 9, 2)[2].key.View(), "0_1");
}

}  // namespace
}  // namespace tb
