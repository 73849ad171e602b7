/*
 * Tests for the self-check components, which shape sample texts when their node starts and report
 * the outcome through the log. The fixture registers the component types and listens to the log,
 * so lines_ fills while the engine ticks. A test adds components to a node, ticks once to run the
 * checks, then compares the captured lines and the components' public fields with the expected
 * report, partly built by calling ArabicFixer::Fix again.
 */
#include "src/text/arabic/ShapingSelfChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/log/Log.h"
#include "engine/loop/Engine.h"
#include "src/text/arabic/ArabicFixer.h"

namespace tb {
namespace {

struct Logged {
    std::string text;
    LogLevel level;
};

class SelfChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, because components are later looked up and added by name, which needs their
        // types registered.
        RegisterArabicTypes();
        listener_ = Log::AddListener([this](const std::string& text, const std::string&, LogLevel level) {
            lines_.push_back({text, level});
        });
    }
    // The listener captures this, so it must be gone before the fixture is destroyed; a later log
    // line would otherwise write into a dead vector.
    void TearDown() override { Log::RemoveListener(listener_); }

    [[nodiscard]] std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Logged& l : lines_) texts.push_back(l.text);
        return texts;
    }
    [[nodiscard]] int Count(const std::string& text) const {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Logged& l) { return l.text == text; }));
    }
    [[nodiscard]] int CountStartingWith(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(lines_.begin(), lines_.end(), [&](const Logged& l) { return l.text.rfind(prefix, 0) == 0; }));
    }

    Engine engine_{EngineOptions{.fixedFrameTime = 0.02}};
    std::vector<Logged> lines_;
    int listener_ = 0;
};

const char* const kComponents[] = {
    "DetailedFixTest",   "IssueReproductionTest", "LetterIndexTest",      "NumberConversionFixTest",
    "OrderFixTest",      "RichTextDebugTest",     "RichTextDetailedTest", "RichTextTest",
    "RichTextUsageExample", "SegmentBasedTest",   "SimpleRichTextTest",   "TextDirectionFixTest",
};

TEST_F(SelfChecks, EveryComponentReportsSuccessAtStart) {
    Node* node = Node::Create("checks");
    for (const char* name : kComponents) {
        ASSERT_NE(TypeRegistry::Find(name), nullptr) << name;
        ASSERT_NE(node->AddComponent(name), nullptr) << name;
    }
    EXPECT_EQ(CountStartingWith("==="), 0) << "checks run at start, not when added";
    engine_.Tick();

    for (const std::string header :
         {"=== Detailed Fix Test ===", "=== Issue Reproduction Test ===", "=== Letter Index Test ===",
          "=== Number Conversion Fix Test ===", "=== Order Fix Test ===", "=== Rich Text Debug Test ===",
          "=== Rich Text Detailed Test ===", "=== Rich Text Test ===", "=== Rich Text Usage Example ===",
          "=== Segment Based Test ===", "=== Simple Rich Text Test ===", "=== Text Direction Fix Test ==="}) {
        EXPECT_EQ(Count(header), 1) << header;
    }
    // One success for each of the twelve components; the exact messages below add up to the same
    // number, 7 + 1 + 2 + 1 + 1.
    EXPECT_EQ(CountStartingWith("✅ SUCCESS: "), 12);
    EXPECT_EQ(Count("✅ SUCCESS: Rich text tags are properly restored!"), 7);
    EXPECT_EQ(Count("✅ SUCCESS: Rich text tags are properly restored with correct order!"), 1);
    EXPECT_EQ(Count("✅ SUCCESS: Rich text tags are properly preserved with correct order!"), 2);
    EXPECT_EQ(Count("✅ SUCCESS: Rich text tags are properly restored despite text direction changes!"), 1);
    EXPECT_EQ(Count("✅ SUCCESS: All rich text tags properly restored with letter-based placeholders!"), 1);
    EXPECT_EQ(CountStartingWith("❌"), 0);
    EXPECT_EQ(CountStartingWith("⚠️ WARNING: "), 0);
    for (const Logged& l : lines_) {
        if (l.text.rfind("Contains ", 0) == 0) {
            // The report asks two opposite questions in the same wording: a leftover placeholder
            // must be absent, while the other texts it looks for must be present.
            const bool placeholder = l.text.find("RICHTEXT") != std::string::npos;
            EXPECT_TRUE(l.text.ends_with(placeholder ? ": False" : ": True")) << l.text;
        }
        EXPECT_NE(l.level, LogLevel::Error) << l.text;
    }
    EXPECT_EQ(Count("Count of <color=#FF0000>: 2 (expected 2)"), 3);
    EXPECT_EQ(Count("First <color=#FF0000> before first </color>: True"), 1);

    // Public fields hold inputs and results.
    auto* debug = static_cast<RichTextDebugTest*>(node->GetComponent("RichTextDebugTest"));
    ASSERT_NE(debug, nullptr);
    EXPECT_EQ(debug->result3, ArabicFixer::Fix(debug->testCase3));
    EXPECT_TRUE(debug->passed);
    auto* richText = static_cast<RichTextTest*>(node->GetComponent("RichTextTest"));
    // The heading is put in front after shaping, so it stays as typed and is not part of the text
    // passed to Fix.
    EXPECT_EQ(richText->resultText, "Rich Text Support (Automatic):\n" + ArabicFixer::Fix(richText->testText, true, true));
    auto* detailed = static_cast<RichTextDetailedTest*>(node->GetComponent("RichTextDetailedTest"));
    EXPECT_NE(detailed->debugInfo.find("Tag <color=red> at position 6"), std::string::npos) << detailed->debugInfo;

    // Later frames do not repeat the checks.
    const std::size_t before = lines_.size();
    engine_.Tick();
    EXPECT_EQ(lines_.size(), before);
}

TEST_F(SelfChecks, ReRunLogsTheSameReport) {
    Node* node = Node::Create("repro");
    node->AddComponent<IssueReproductionTest>();
    engine_.Tick();
    const std::string& p = shaping_samples::kParagraph;
    const std::vector<std::string> expected = {
        "=== Issue Reproduction Test ===",
        "Original: " + p,
        "Result: " + ArabicFixer::Fix(p),
        "Contains __RICHTEXT_: False",
        "Contains <color=#FF0000>: True",
        "Contains </color>: True",
        "✅ SUCCESS: Rich text tags are properly restored!",
    };
    // Compares the whole log, order included, so an extra line from any source during the tick
    // fails the test too.
    EXPECT_EQ(Texts(), expected);
    // The listener appends, so without this the second report would follow the first and the
    // comparison would fail.
    lines_.clear();
    // The message runs the check at once, with no tick in between.
    EXPECT_TRUE(node->SendMessage("ReproduceIssue"));
    EXPECT_EQ(Texts(), expected);
}

TEST_F(SelfChecks, FieldsChangedInTheSceneAreUsed) {
    Node* node = Node::Create("usage");
    auto* usage = node->AddComponent<RichTextUsageExample>();
    const ComponentType& type = usage->GetType();
    const FieldInfo* field = type.FindField("coloredText");
    ASSERT_NE(field, nullptr);
    // Set through the type's field table before the first tick, because the sample is read when
    // the checks run. The lam and alef inside the tag become one ligature, while the tag stays
    // around it.
    field->set(*usage, Value(std::string("<color=green>\xD9\x84\xD8\xA7</color>")));
    engine_.Tick();
    EXPECT_EQ(usage->coloredResult, "<color=green>\xEF\xBB\xBB</color>"); // U+FEFB
    EXPECT_EQ(Count("Colored: <color=green>\xEF\xBB\xBB</color>"), 1);
    EXPECT_EQ(Count("=== Rich Text Usage Examples ==="), 1);
    EXPECT_EQ(CountStartingWith("Fix(text"), 4) << "every overload, once each";
    EXPECT_TRUE(usage->passed);
}

TEST(SelfCheckHelpers, CountOccurrencesContinuesAfterEachHit) {
    // Hits do not overlap: the search finds one at 0, goes on at 2 and finds the second there,
    // where counting every possible start would give 3.
    EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(CountOccurrences("<b>x</b><b>", "<b>"), 2);
    // An empty text to find would match everywhere without moving the search forward, so it counts
    // as no hit.
    EXPECT_EQ(CountOccurrences("abc", ""), 0);
    EXPECT_EQ(OrderFixTest::CountOccurrences("", "x"), 0);
}

} // namespace
} // namespace tb
