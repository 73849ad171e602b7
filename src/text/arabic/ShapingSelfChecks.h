#pragma once
// Diagnostic components that check the Arabic fixer on a device: each passes fixed sample
// texts through ArabicFixer::Fix when it starts (and again through its re-run method),
// and logs input, output and a verdict. Nothing in a game depends on them.
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace tb {

namespace shaping_samples {
// A paragraph with two color tags, digits, tanween marks and a double space.
extern const std::string kParagraph;
extern const std::string kHelloWorld;          // one color tag
extern const std::string kHelloBeautifulWorld; // a color tag and a bold tag
} // namespace shaping_samples

// Hits of `pattern` in `text`, each search continuing after the previous hit's end.
[[nodiscard]] int CountOccurrences(std::string_view text, std::string_view pattern) noexcept;

class DetailedFixTest : public Declared<DetailedFixTest> {
public:
    static constexpr const char* TypeName = "DetailedFixTest";
    static void Declare(TypeBuilder<DetailedFixTest>& t);
    void Start() override { RunDetailedFixTest(); }
    void RunDetailedFixTest();
    bool passed = false;
};

class IssueReproductionTest : public Declared<IssueReproductionTest> {
public:
    static constexpr const char* TypeName = "IssueReproductionTest";
    static void Declare(TypeBuilder<IssueReproductionTest>& t);
    void Start() override { ReproduceIssue(); }
    void ReproduceIssue();
    bool passed = false;
};

class LetterIndexTest : public Declared<LetterIndexTest> {
public:
    static constexpr const char* TypeName = "LetterIndexTest";
    static void Declare(TypeBuilder<LetterIndexTest>& t);
    void Start() override { RunLetterIndexTest(); }
    void RunLetterIndexTest();
    bool passed = false;
};

class NumberConversionFixTest : public Declared<NumberConversionFixTest> {
public:
    static constexpr const char* TypeName = "NumberConversionFixTest";
    static void Declare(TypeBuilder<NumberConversionFixTest>& t);
    void Start() override { RunNumberConversionFixTest(); }
    void RunNumberConversionFixTest();
    bool passed = false;
};

class OrderFixTest : public Declared<OrderFixTest> {
public:
    static constexpr const char* TypeName = "OrderFixTest";
    static void Declare(TypeBuilder<OrderFixTest>& t);
    void Start() override { RunOrderFixTest(); }
    void RunOrderFixTest();
    [[nodiscard]] static int CountOccurrences(std::string_view text, std::string_view pattern) noexcept {
        return tb::CountOccurrences(text, pattern);
    }
    bool passed = false;
};

class RichTextDebugTest : public Declared<RichTextDebugTest> {
public:
    static constexpr const char* TypeName = "RichTextDebugTest";
    static void Declare(TypeBuilder<RichTextDebugTest>& t);
    RichTextDebugTest();
    void Start() override { RunTest(); }
    void RunTest();
    std::string testCase1, testCase2, testCase3;
    std::string result1, result2, result3;
    bool passed = false;
};

class RichTextDetailedTest : public Declared<RichTextDetailedTest> {
public:
    static constexpr const char* TypeName = "RichTextDetailedTest";
    static void Declare(TypeBuilder<RichTextDetailedTest>& t);
    RichTextDetailedTest();
    void Start() override { RunDetailedTest(); }
    void RunDetailedTest();
    std::string testInput;
    std::string debugInfo;
    bool passed = false;
};

class RichTextTest : public Declared<RichTextTest> {
public:
    static constexpr const char* TypeName = "RichTextTest";
    static void Declare(TypeBuilder<RichTextTest>& t);
    RichTextTest();
    void Start() override { TestRichText(); }
    void TestRichText();
    std::string testText;
    std::string resultText;
    bool passed = false;
};

class RichTextUsageExample : public Declared<RichTextUsageExample> {
public:
    static constexpr const char* TypeName = "RichTextUsageExample";
    static void Declare(TypeBuilder<RichTextUsageExample>& t);
    RichTextUsageExample();
    void Start() override {
        ProcessTextsMenu();
        UsageExamples();
    }
    void ProcessTextsMenu();
    // Every Fix overload on the one-tag sample.
    void UsageExamples();
    std::string coloredText, boldText, mixedText;
    std::string coloredResult, boldResult, mixedResult;
    bool passed = false;
};

class SegmentBasedTest : public Declared<SegmentBasedTest> {
public:
    static constexpr const char* TypeName = "SegmentBasedTest";
    static void Declare(TypeBuilder<SegmentBasedTest>& t);
    void Start() override { RunSegmentBasedTest(); }
    void RunSegmentBasedTest();
    [[nodiscard]] static int CountOccurrences(std::string_view text, std::string_view pattern) noexcept {
        return tb::CountOccurrences(text, pattern);
    }
    bool passed = false;
};

class SimpleRichTextTest : public Declared<SimpleRichTextTest> {
public:
    static constexpr const char* TypeName = "SimpleRichTextTest";
    static void Declare(TypeBuilder<SimpleRichTextTest>& t);
    void Start() override { RunSimpleTest(); }
    void RunSimpleTest();
    bool passed = false;
};

class TextDirectionFixTest : public Declared<TextDirectionFixTest> {
public:
    static constexpr const char* TypeName = "TextDirectionFixTest";
    static void Declare(TypeBuilder<TextDirectionFixTest>& t);
    void Start() override { RunTextDirectionFixTest(); }
    void RunTextDirectionFixTest();
    [[nodiscard]] static int CountOccurrences(std::string_view text, std::string_view pattern) noexcept {
        return tb::CountOccurrences(text, pattern);
    }
    bool passed = false;
};

// Registers the twelve components with the type registry.
void RegisterShapingSelfChecks();
// The module's registration: the components above and the ArabicFixer script binding.
void RegisterArabicTypes();

} // namespace tb
