/*
 * Turns grid map text into a GridMap and back, and a GridMap into cells that can be registered for
 * a search. Parsing goes through one LineReader, which hands out the lines in order and throws
 * with a line number on bad input, so the header must come as type, height, width and map before
 * the rows. The file functions only wrap the text functions, and nothing is kept between calls.
 */
#include "src/pathfinding/GridMapFile.h"

#include "engine/platform/AtomicFile.h"
#include "src/pathfinding/PathMap.h"

#include <charconv>
#include <stdexcept>

namespace tb {

namespace {

// Holds a view, so the text must outlive the reader.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) {}
    // The next line without its end (\n or \r\n); throws at the end of the text.
    std::string_view Next(const char* expected) {
        if (m_pos >= m_text.size()) Fail(std::string("file ends where ") + expected + " was expected");
        std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos) end = m_text.size();
        std::string_view line = m_text.substr(m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Without a final newline this lands one past the end of the text, which the >= test in
        // Next() still catches. With one, no extra empty line follows the last.
        m_pos = end + 1;
        ++m_line;
        return line;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("grid map line " + std::to_string(m_line + (m_pos >= m_text.size() ? 1 : 0)) + ": " + what);
    }
    [[nodiscard]] int Line() const noexcept { return m_line; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_line = 0;
};

int ReadDimension(LineReader& in, std::string_view name) {
    std::string_view line = in.Next(std::string(name).c_str());
    // A line that is too short gives a shorter substr and fails here, so remove_prefix() below
    // cannot run past its end.
    if (line.substr(0, name.size() + 1) != std::string(name) + " ") in.Fail("expected \"" + std::string(name) + " N\"");
    line.remove_prefix(name.size() + 1);
    int value = 0;
    auto r = std::from_chars(line.data(), line.data() + line.size(), value);
    constexpr int kMaxSide = 1 << 15;
    // from_chars takes no leading space or plus sign, and the end test refuses leftovers, so "12 "
    // and "12x" both fail. With each side at most 32768, a map has at most 2^30 cells.
    if (r.ec != std::errc{} || r.ptr != line.data() + line.size() || value <= 0 || value > kMaxSide) {
        in.Fail(std::string(name) + " must be a whole number from 1 to " + std::to_string(kMaxSide));
    }
    return value;
}

}  // namespace

GridMap ParseGridMap(std::string_view text) {
    LineReader in(text);
    if (in.Next("type") != "type octile") in.Fail("expected \"type octile\"");
    GridMap map;
    map.height = ReadDimension(in, "height");
    map.width = ReadDimension(in, "width");
    if (in.Next("map") != "map") in.Fail("expected \"map\"");
    map.passable.reserve(static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height));
    for (int y = 0; y < map.height; ++y) {
        std::string_view row = in.Next("a row of cells");
        // Together with the row count this makes passable end up with exactly width * height
        // entries. Text after the last row is not read.
        if (row.size() != static_cast<std::size_t>(map.width)) {
            in.Fail("row has " + std::to_string(row.size()) + " cells, expected " + std::to_string(map.width));
        }
        for (char c : row) {
            switch (c) {
                case '.': case 'G': case 'S': map.passable.push_back(true); break;
                case '@': case 'O': case 'T': case 'W': map.passable.push_back(false); break;
                default: in.Fail(std::string("unknown cell '") + c + "'");
            }
        }
    }
    return map;
}

std::string FormatGridMap(const GridMap& map) {
    std::string out = "type octile\nheight " + std::to_string(map.height) + "\nwidth " + std::to_string(map.width) + "\nmap\n";
    out.reserve(out.size() + static_cast<std::size_t>(map.height) * static_cast<std::size_t>(map.width + 1));
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) out.push_back(map.IsPassable(x, y) ? '.' : '@');
        out.push_back('\n');
    }
    return out;
}

GridMap ReadGridMapFile(const std::filesystem::path& path) {
    // Read outside the try, so a failure to read keeps its own exception type; only parse errors
    // are rethrown with the path in front.
    const std::string text = ReadFile(path);
    try {
        return ParseGridMap(text);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path.string() + ": " + e.what());
    }
}

void WriteGridMapFile(const std::filesystem::path& path, const GridMap& map) { WriteFileAtomic(path, FormatGridMap(map)); }

std::vector<LuaPathItem> GridMapCells(const GridMap& map, std::int32_t floorType, std::int32_t wallType, int keyStep) {
    std::vector<LuaPathItem> cells;
    cells.reserve(map.passable.size());
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            LuaPathItem cell;
            // Half a cell in, floor() gives back the column and row: x 2, y 1 becomes (2.5, 1.5)
            // with key "2_0_1" for keyStep 3 and "2_1" otherwise.
            cell.pointX = static_cast<float>(x) + 0.5f;
            cell.pointZ = static_cast<float>(y) + 0.5f;
            cell.pointType = map.IsPassable(x, y) ? floorType : wallType;
            cell.key = FormatCellKey(x, y, IsThreePartKeyStep(keyStep));
            cells.push_back(cell);
        }
    }
    return cells;
}

}  // namespace tb
