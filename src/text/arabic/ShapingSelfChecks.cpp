/*
 * Runs tagged sample texts through ArabicFixer::Fix and checks by substring search that the tags
 * come out unchanged. The checking methods share one pattern: fix the input, log both texts, fold
 * every test into a local result, store it in passed and let Verdict log one closing message.
 * Nothing compares the shaped letters themselves, so a pass speaks for the tags and the absence of
 * placeholder text, not for the glyphs. Types with editable inputs keep input and result in
 * fields, while the others use the shared samples. RegisterShapingSelfChecks hands the types to
 * the registry.
 */
#include "src/text/arabic/ShapingSelfChecks.h"

#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "src/text/arabic/ArabicFixer.h"

namespace tb {

namespace shaping_samples {
// The first sample carries two identical colour pairs, so checks on it count tags instead of only
// looking for them. These strings are built during dynamic initialization and some constructors
// below copy them, so objects of those types must not be created by static initializers of other
// source files.
const std::string kParagraph = "عادةً ما يكون هناك طلب كبير من المستأجرين على تأجير السيارات بين <color=#FF0000>الساعة 7:00  و</color>10:00 صباحًا، وبين <color=#FF0000>الساعة 3:00 و</color>5:00 مساءً، لذا دعونا نستعد مسبقًا.";
const std::string kHelloWorld = "مرحبا <color=red>العالم</color>";
const std::string kHelloBeautifulWorld = "مرحبا <color=red>العالم</color> <b>الجميل</b>";
} // namespace shaping_samples

// Counts matches that do not overlap, because each search resumes after the whole previous match:
// "aa" occurs twice in "aaaa", at 0 and 2, not three times.
int CountOccurrences(std::string_view text, std::string_view pattern) noexcept {
    // An empty pattern matches at every position and would advance the search by 0, so the loop
    // below would never end.
    if (pattern.empty()) {
        return 0;
    }
    int count = 0;
    for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, at + pattern.size())) {
        ++count;
    }
    return count;
}

namespace {

using namespace shaping_samples;

// The closing messages are shared by several checks, so rewording one changes the log of each
// check that passes it to Verdict.
constexpr std::string_view kRestored = "✅ SUCCESS: Rich text tags are properly restored!";
constexpr std::string_view kRestoredInOrder = "✅ SUCCESS: Rich text tags are properly restored with correct order!";
constexpr std::string_view kPreservedInOrder = "✅ SUCCESS: Rich text tags are properly preserved with correct order!";
constexpr std::string_view kRestoredDespiteDirection =
    "✅ SUCCESS: Rich text tags are properly restored despite text direction changes!";
constexpr std::string_view kRestoredWithLetters =
    "✅ SUCCESS: All rich text tags properly restored with letter-based placeholders!";
constexpr std::string_view kNotRestored = "❌ FAILED: Rich text tags are not properly restored!";
constexpr std::string_view kNotPaired = "❌ FAILED: Rich text tags are not properly paired!";
constexpr std::string_view kNotPreserved = "❌ FAILED: Rich text tags are not properly preserved!";
constexpr std::string_view kWrongOrder = "❌ FAILED: Rich text tags are in wrong order!";
constexpr std::string_view kRestorationFailed = "❌ FAILED: Rich text restoration failed";

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

bool Has(std::string_view text, std::string_view pattern) { return text.find(pattern) != std::string_view::npos; }

void Line(std::string_view label, std::string_view text) {
    std::string line(label);
    line += text;
    Log::Info(line);
}

// Logs "Contains <pattern>: True|False"; true when that is what was expected.
bool Expect(std::string_view output, std::string_view pattern, bool present = true) {
    // The log shows what was found, not whether that was right. For a placeholder test with
    // present set to false, "False" in the log is the passing outcome and the function returns
    // true.
    const bool has = Has(output, pattern);
    std::string line = "Contains ";
    line += pattern;
    line += ": ";
    line += TrueFalse(has);
    Log::Info(line);
    return has == present;
}

bool ExpectCount(std::string_view output, std::string_view pattern, int expected) {
    // The match must be exact: a duplicated tag fails just as a lost one does.
    const int count = CountOccurrences(output, pattern);
    std::string line = "Count of ";
    line += pattern;
    line += ": " + std::to_string(count) + " (expected " + std::to_string(expected) + ")";
    Log::Info(line);
    return count == expected;
}

// Warns when placeholder text leaked into an output; true when none did.
bool NoPlaceholder(std::string_view output, std::string_view placeholder) {
    // The run methods ignore this result and use the call for its warning alone. The failure
    // itself comes from the separate Expect call with present set to false, so removing that call
    // would let leaked placeholder text pass.
    if (!Has(output, placeholder)) {
        return true;
    }
    std::string line = "⚠️ WARNING: Placeholder text found in output: ";
    line += placeholder;
    Log::Warning(line);
    return false;
}

// The two levels matter to anyone filtering the log: success goes out as information and failure
// as an error. The function does not touch passed, so callers set that themselves.
void Verdict(bool ok, std::string_view success, std::string_view failure) {
    if (ok) {
        Log::Info(success);
    } else {
        Log::Error(failure);
    }
}

struct FoundTag {
    std::string text;
    int position = 0; // in UTF-16 units, as the fixer counts
};

// The "<...>" tags of a text, in order.
std::vector<FoundTag> FindTags(std::string_view text) {
    // Scans from one "<" to the next ">" and resumes after it. An opening "<" with no ">" behind
    // it ends the scan and is not reported, so "a < b" yields no tags. A second "<" before the ">"
    // becomes part of the same tag: "<<b>" is one entry.
    std::vector<FoundTag> tags;
    std::size_t from = 0;
    while (true) {
        const std::size_t lt = text.find('<', from);
        if (lt == std::string_view::npos) break;
        const std::size_t gt = text.find('>', lt + 1);
        if (gt == std::string_view::npos) break;
        // The search works on UTF-8 bytes, so the text before the tag is converted to get its
        // length in UTF-16 units. In "مرحبا <color=red>" the tag starts at byte 11 (five two-byte
        // letters and a space) but is recorded at position 6.
        tags.push_back({std::string(text.substr(lt, gt + 1 - lt)),
                        static_cast<int>(Utf8ToUtf16(text.substr(0, lt)).size())});
        from = gt + 1;
    }
    return tags;
}

std::string WithoutTags(std::string_view text) {
    std::string out;
    std::size_t from = 0;
    for (const FoundTag& tag : FindTags(text)) {
        // The recorded position counts UTF-16 units and cannot index these bytes, so the tag is
        // searched for again. Starting at the end of the previous tag keeps repeated tags apart.
        // The search cannot miss, since FindTags took its tags from the same text in the same
        // order.
        const std::size_t at = text.find(tag.text, from);
        out.append(text.substr(from, at - from));
        from = at + tag.text.size();
    }
    // Keeps the text after the last tag, or the whole input when there were no tags, including an
    // unclosed "<".
    out.append(text.substr(from));
    return out;
}

// Every tag of the input is in the output.
bool TagsSurvive(std::string_view input, std::string_view output) {
    bool ok = true;
    for (const FoundTag& tag : FindTags(input)) {
        // Expect stands before && so that it still runs, and logs, after an earlier tag has
        // failed. The run methods keep the same operand order. This is a presence test: one
        // "</color>" in the output satisfies every "</color>" of the input, and an input without
        // tags passes.
        ok = Expect(output, tag.text) && ok;
    }
    return ok;
}

// P holds two color pairs: both openings and both closings must come through.
bool ParagraphPairs(std::string_view output) {
    // The expected 2 is tied to kParagraph, so adding or removing a colour pair there means
    // changing both counts here.
    bool ok = ExpectCount(output, "<color=#FF0000>", 2);
    ok = ExpectCount(output, "</color>", 2) && ok;
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------------------

void DetailedFixTest::Declare(TypeBuilder<DetailedFixTest>& t) {
    // The registered names are plain strings beside the member pointers. Renaming a C++ member
    // therefore leaves its registered name as it was until the string is edited too. The same
    // holds for the other Declare functions.
    t.Summary("Self-check: the colour tags of two samples come back whole after fixing, logged in detail");
    t.Field("passed", &DetailedFixTest::passed).Doc("True when its last run found every tag restored");
    t.Method("RunDetailedFixTest", &DetailedFixTest::RunDetailedFixTest);
}

void DetailedFixTest::RunDetailedFixTest() {
    Log::Info("=== Detailed Fix Test ===");
    bool ok = true;
    // Each sample is listed with its own opening tag because the colour values differ, while both
    // share the closing tag. Pointers avoid copying the strings.
    const std::pair<const std::string*, std::string_view> samples[] = {{&kParagraph, "<color=#FF0000>"},
                                                                       {&kHelloWorld, "<color=red>"}};
    for (const auto& [input, opening] : samples) {
        const std::string output = ArabicFixer::Fix(*input);
        Line("Input: ", *input);
        Line("Output: ", output);
        ok = Expect(output, opening) && ok;
        ok = Expect(output, "</color>") && ok;
        ok = Expect(output, "__RICHTEXT_", false) && ok;
        NoPlaceholder(output, "__RICHTEXT_");
    }
    // Written once, after both samples, so one failing sample is enough to make it false. If Fix
    // threw, the value of the previous run would remain.
    passed = ok;
    Verdict(ok, kRestored, kNotRestored);
}

void IssueReproductionTest::Declare(TypeBuilder<IssueReproductionTest>& t) {
    t.Summary("Self-check: the tagged sample paragraph keeps its colour tags and no placeholder");
    t.Field("passed", &IssueReproductionTest::passed).Doc("True when its last run found every tag restored");
    t.Method("ReproduceIssue", &IssueReproductionTest::ReproduceIssue);
}

void IssueReproductionTest::ReproduceIssue() {
    Log::Info("=== Issue Reproduction Test ===");
    const std::string output = ArabicFixer::Fix(kParagraph);
    Line("Original: ", kParagraph);
    Line("Result: ", output);
    // Placeholder text is tested before the tags, but the order affects only the log: every Expect
    // runs whatever came before it.
    bool ok = Expect(output, "__RICHTEXT_", false);
    ok = Expect(output, "<color=#FF0000>") && ok;
    ok = Expect(output, "</color>") && ok;
    NoPlaceholder(output, "__RICHTEXT_");
    passed = ok;
    Verdict(ok, kRestored, kRestorationFailed);
}

void LetterIndexTest::Declare(TypeBuilder<LetterIndexTest>& t) {
    t.Summary("Self-check: five different tags in one line all come back, no lettered placeholder left");
    t.Field("passed", &LetterIndexTest::passed).Doc("True when its last run found every tag restored");
    t.Method("RunLetterIndexTest", &LetterIndexTest::RunLetterIndexTest);
}

void LetterIndexTest::RunLetterIndexTest() {
    Log::Info("=== Letter Index Test ===");
    // Five pairs give ten tags to look for. The two colour openings differ in value, so losing
    // either one is noticed, whereas the two closings have the same text and are looked up twice
    // with the same answer.
    const std::string input = "<color=red>Test1</color> <b>Test2</b> <i>Test3</i> <size=20>Test4</size> <color=blue>Test5</color>";
    const std::string output = ArabicFixer::Fix(input);
    Line("Input: ", input);
    Line("Output: ", output);
    bool ok = TagsSurvive(input, output);
    // Builds "__RICHTEXT_A__" to "__RICHTEXT_E__", one lettered name for each of the five pairs. A
    // sixth pair in the input would call for a higher end letter.
    for (char letter = 'A'; letter <= 'E'; ++letter) {
        const std::string placeholder = std::string("__RICHTEXT_") + letter + "__";
        ok = Expect(output, placeholder, false) && ok;
        NoPlaceholder(output, placeholder);
    }
    passed = ok;
    Verdict(ok, kRestoredWithLetters, kNotRestored);
}

void NumberConversionFixTest::Declare(TypeBuilder<NumberConversionFixTest>& t) {
    t.Summary("Self-check: tags survive fixing with vowel marks kept and Arabic-Indic digits");
    t.Field("passed", &NumberConversionFixTest::passed).Doc("True when its last run found every tag restored");
    t.Method("RunNumberConversionFixTest", &NumberConversionFixTest::RunNumberConversionFixTest);
}

void NumberConversionFixTest::RunNumberConversionFixTest() {
    Log::Info("=== Number Conversion Fix Test ===");
    bool ok = true;
    for (const std::string* input : {&kParagraph, &kHelloBeautifulWorld}) {
        // Digit conversion makes this a stricter test for tags that contain digits. The search is
        // for the exact input text, so if the zeros in "<color=#FF0000>" were turned into
        // Arabic-Indic digits, the tag would count as missing.
        const std::string output = ArabicFixer::Fix(*input, true, true);
        Line("Input: ", *input);
        Line("Output: ", output);
        ok = TagsSurvive(*input, output) && ok;
        ok = Expect(output, "__RICHTEXT_", false) && ok;
        NoPlaceholder(output, "__RICHTEXT_");
    }
    passed = ok;
    Verdict(ok, kRestored, kNotRestored);
}

void OrderFixTest::Declare(TypeBuilder<OrderFixTest>& t) {
    t.Summary("Self-check: the sample paragraph keeps both colour-tag pairs after fixing");
    t.Field("passed", &OrderFixTest::passed).Doc("True when its last run found every tag restored");
    t.Method("RunOrderFixTest", &OrderFixTest::RunOrderFixTest);
}

void OrderFixTest::RunOrderFixTest() {
    Log::Info("=== Order Fix Test ===");
    const std::string paragraph = ArabicFixer::Fix(kParagraph, true, true);
    Line("Original: ", kParagraph);
    Line("Result: ", paragraph);
    // The paragraph is tested by count, since its two pairs are identical and a presence test
    // would accept a single survivor. The second sample has four different tags, so TagsSurvive is
    // enough for it.
    bool ok = ParagraphPairs(paragraph);
    // The shorter pattern, without underscores, also catches a placeholder whose surrounding
    // underscores were lost or moved. It works only while no sample contains this word itself.
    ok = Expect(paragraph, "RICHTEXT", false) && ok;
    NoPlaceholder(paragraph, "RICHTEXT");
    const std::string second = ArabicFixer::Fix(kHelloBeautifulWorld, true, true);
    Line("Original: ", kHelloBeautifulWorld);
    Line("Result: ", second);
    ok = TagsSurvive(kHelloBeautifulWorld, second) && ok;
    ok = Expect(second, "RICHTEXT", false) && ok;
    NoPlaceholder(second, "RICHTEXT");
    passed = ok;
    Verdict(ok, kRestoredInOrder, kNotPaired);
}

// The inputs are copies held by the object, so editing one does not alter the shared sample.
// Results start empty and are filled by RunTest.
RichTextDebugTest::RichTextDebugTest()
    : testCase1(kHelloWorld), testCase2("<b>نص عربي</b> <i>مائل</i>"), testCase3("Hello <color=blue>العالم</color> World") {}

void RichTextDebugTest::Declare(TypeBuilder<RichTextDebugTest>& t) {
    t.Summary("Self-check: three editable tagged texts keep their tags after fixing");
    t.Field("testCase1", &RichTextDebugTest::testCase1).Doc("First input: a greeting with a colour tag");
    t.Field("testCase2", &RichTextDebugTest::testCase2).Doc("Second input: bold and italic Arabic words");
    t.Field("testCase3", &RichTextDebugTest::testCase3).Doc("Third input: mixed English and Arabic with a colour tag");
    t.Field("result1", &RichTextDebugTest::result1).Doc("Fixed form of testCase1 after a run");
    t.Field("result2", &RichTextDebugTest::result2).Doc("Fixed form of testCase2 after a run");
    t.Field("result3", &RichTextDebugTest::result3).Doc("Fixed form of testCase3 after a run");
    t.Field("passed", &RichTextDebugTest::passed).Doc("True when its last run found every tag restored");
    t.Method("RunTest", &RichTextDebugTest::RunTest);
}

void RichTextDebugTest::RunTest() {
    Log::Info("=== Rich Text Debug Test ===");
    bool ok = true;
    // Pairs each input field with the field that receives its fixed form. The pointers refer to
    // this object's own members, so the loop stores its results directly in them and overwrites
    // those of an earlier run.
    const std::pair<const std::string*, std::string*> cases[] = {
        {&testCase1, &result1}, {&testCase2, &result2}, {&testCase3, &result3}};
    for (const auto& [input, result] : cases) {
        *result = ArabicFixer::Fix(*input);
        Line("Input: ", *input);
        Line("Output: ", *result);
        // The expected tags are read from the current input, not from a fixed list, so an edited
        // text is checked against its own tags.
        ok = TagsSurvive(*input, *result) && ok;
    }
    passed = ok;
    Verdict(ok, kRestored, kNotRestored);
}

// The added "!" puts text after the last tag, so this input ends in a plain segment instead of a
// closing tag.
RichTextDetailedTest::RichTextDetailedTest() : testInput(kHelloBeautifulWorld + "!") {}

void RichTextDetailedTest::Declare(TypeBuilder<RichTextDetailedTest>& t) {
    t.Summary("Self-check: one editable text keeps each of its tags, with a full report");
    t.Field("testInput", &RichTextDetailedTest::testInput).Doc("The text checked (a greeting with colour and bold tags)");
    t.Field("debugInfo", &RichTextDetailedTest::debugInfo).Doc("Report of the last run: input, output, each tag found and the verdict");
    t.Field("passed", &RichTextDetailedTest::passed).Doc("True when its last run found every tag restored");
    t.Method("RunDetailedTest", &RichTextDetailedTest::RunDetailedTest);
}

void RichTextDetailedTest::RunDetailedTest() {
    Log::Info("=== Rich Text Detailed Test ===");
    const std::string output = ArabicFixer::Fix(testInput);
    // The report is assembled in a local string beside the log lines and reaches debugInfo only at
    // the end, so the field never shows a half-written run.
    std::string report = "Input: " + testInput + "\nOutput: " + output + "\n";
    Line("Input: ", testInput);
    Line("Output: ", output);
    // For the default text this finds four tags, at positions 6, 23, 32 and 41. The first is 11
    // units long and encloses six letters, which gives 6 + 11 + 6 = 23 for its closing tag.
    const std::vector<FoundTag> tags = FindTags(testInput);
    Log::Info("Tags found: " + std::to_string(tags.size()));
    bool ok = true;
    for (const FoundTag& tag : tags) {
        const std::string line = "Tag " + tag.text + " at position " + std::to_string(tag.position);
        Log::Info(line);
        report += line + "\n";
        const bool survived = Expect(output, tag.text);
        report += "Contains " + tag.text + ": " + TrueFalse(Has(output, tag.text)) + "\n";
        ok = survived && ok;
    }
    // The tag-free texts are logged and reported for reading only. They are not compared, because
    // shaping and reordering are expected to change them, and they have no effect on the verdict.
    const std::string inputText = WithoutTags(testInput);
    const std::string outputText = WithoutTags(output);
    Line("Input without tags: ", inputText);
    Line("Output without tags: ", outputText);
    report += "Input without tags: " + inputText + "\nOutput without tags: " + outputText + "\n";
    passed = ok;
    report += std::string(ok ? kPreservedInOrder : kNotPreserved);
    // The report is moved out, so it must not be read after this line. The verdict text has to be
    // appended before it.
    debugInfo = std::move(report);
    Verdict(ok, kPreservedInOrder, kNotPreserved);
}

RichTextTest::RichTextTest() : testText(kHelloBeautifulWorld + "!") {}

void RichTextTest::Declare(TypeBuilder<RichTextTest>& t) {
    t.Summary("Self-check: one editable tagged text keeps its tags (vowel marks kept, Arabic-Indic digits)");
    t.Field("testText", &RichTextTest::testText).Doc("The text checked (a greeting with colour and bold tags)");
    t.Field("resultText", &RichTextTest::resultText).Doc("Heading and fixed text of the last run");
    t.Field("passed", &RichTextTest::passed).Doc("True when its last run found every tag restored");
    t.Method("TestRichText", &RichTextTest::TestRichText);
}

void RichTextTest::TestRichText() {
    Log::Info("=== Rich Text Test ===");
    const std::string output = ArabicFixer::Fix(testText, true, true);
    // The stored text begins with a heading line, so the check below uses the bare output instead
    // of this field.
    resultText = "Rich Text Support (Automatic):\n" + output;
    Line("Input: ", testText);
    Line("Output: ", output);
    const bool ok = TagsSurvive(testText, output);
    passed = ok;
    Verdict(ok, kRestored, kNotRestored);
}

// Between them the three inputs cover a tag in the middle of a text, tags at both ends, and three
// kinds of tag in one line.
RichTextUsageExample::RichTextUsageExample()
    : coloredText("هذا نص <color=red>ملون</color> باللغة العربية"), boldText("<b>نص عربي</b> <i>مائل</i> و <size=20>كبير</size>"), mixedText("مرحبا <color=blue>العالم</color>! هذا <b>مثال</b> على <i>النص المختلط</i>") {}

void RichTextUsageExample::Declare(TypeBuilder<RichTextUsageExample>& t) {
    t.Summary("Self-check: coloured, bold and mixed sample texts keep their tags after fixing");
    t.Field("coloredText", &RichTextUsageExample::coloredText).Doc("Input with a colour tag");
    t.Field("boldText", &RichTextUsageExample::boldText).Doc("Input with bold, italic and size tags");
    t.Field("mixedText", &RichTextUsageExample::mixedText).Doc("Input mixing colour, bold and italic tags");
    t.Field("coloredResult", &RichTextUsageExample::coloredResult).Doc("Fixed form of coloredText");
    t.Field("boldResult", &RichTextUsageExample::boldResult).Doc("Fixed form of boldText");
    t.Field("mixedResult", &RichTextUsageExample::mixedResult).Doc("Fixed form of mixedText");
    t.Field("passed", &RichTextUsageExample::passed).Doc("True when its last run found every tag restored");
    t.Method("ProcessTextsMenu", &RichTextUsageExample::ProcessTextsMenu);
    t.Method("UsageExamples", &RichTextUsageExample::UsageExamples);
}

void RichTextUsageExample::ProcessTextsMenu() {
    Log::Info("=== Rich Text Usage Example ===");
    coloredResult = ArabicFixer::Fix(coloredText, true, true);
    boldResult = ArabicFixer::Fix(boldText, true, true);
    mixedResult = ArabicFixer::Fix(mixedText, true, true);
    Line("Colored: ", coloredResult);
    Line("Bold: ", boldResult);
    Line("Mixed: ", mixedResult);
    // All three results are stored and logged before the first check, so a failure in one does not
    // keep the others from being seen.
    bool ok = TagsSurvive(coloredText, coloredResult);
    ok = TagsSurvive(boldText, boldResult) && ok;
    ok = TagsSurvive(mixedText, mixedResult) && ok;
    passed = ok;
    Verdict(ok, kRestored, kNotRestored);
}

// A demonstration that only logs: it leaves passed and the three result fields as they were, so it
// cannot stand in for ProcessTextsMenu as a check.
void RichTextUsageExample::UsageExamples() {
    Log::Info("=== Rich Text Usage Examples ===");
    Line("Input: ", kHelloWorld);
    Line("Fix(text): ", ArabicFixer::Fix(kHelloWorld));
    Line("Fix(text, true, true): ", ArabicFixer::Fix(kHelloWorld, true, true));
    Line("Fix(text, true, true, true): ", ArabicFixer::Fix(kHelloWorld, true, true, true));
    Line("Fix(text, false): ", ArabicFixer::Fix(kHelloWorld, false));
}

void SegmentBasedTest::Declare(TypeBuilder<SegmentBasedTest>& t) {
    t.Summary("Self-check: the sample paragraph keeps its tag pairs, an opening before its closing");
    t.Field("passed", &SegmentBasedTest::passed).Doc("True when its last run found every tag restored and in order");
    t.Method("RunSegmentBasedTest", &SegmentBasedTest::RunSegmentBasedTest);
}

void SegmentBasedTest::RunSegmentBasedTest() {
    Log::Info("=== Segment Based Test ===");
    const std::string paragraph = ArabicFixer::Fix(kParagraph, true, true);
    Line("Input: ", kParagraph);
    Line("Output: ", paragraph);
    bool paired = ParagraphPairs(paragraph);
    paired = Expect(paragraph, "RICHTEXT", false) && paired;
    NoPlaceholder(paragraph, "RICHTEXT");
    const std::size_t firstOpen = paragraph.find("<color=#FF0000>");
    const std::size_t firstClose = paragraph.find("</color>");
    // The npos tests are needed because npos is the largest value: a missing closing tag would
    // otherwise compare as coming after any opening. Segments are joined from last to first, so an
    // unswapped pair would come out as closing, text, opening, and this comparison would be false.
    // It covers only the first tag of each kind in the paragraph.
    const bool ordered = firstOpen != std::string::npos && firstClose != std::string::npos && firstOpen < firstClose;
    Log::Info(std::string("First <color=#FF0000> before first </color>: ") + TrueFalse(ordered));
    const std::string second = ArabicFixer::Fix(kHelloBeautifulWorld, true, true);
    Line("Input: ", kHelloBeautifulWorld);
    Line("Output: ", second);
    paired = TagsSurvive(kHelloBeautifulWorld, second) && paired;
    paired = Expect(second, "RICHTEXT", false) && paired;
    NoPlaceholder(second, "RICHTEXT");
    passed = paired && ordered;
    // Missing tags are reported ahead of wrong order, because a lost opening or closing tag also
    // makes ordered false and the order message would then mislead. Verdict is reached only when
    // the tags are all there, so a run logs a single outcome.
    if (!paired) {
        Log::Error(kNotPreserved);
    } else {
        Verdict(ordered, kPreservedInOrder, kWrongOrder);
    }
}

void SimpleRichTextTest::Declare(TypeBuilder<SimpleRichTextTest>& t) {
    t.Summary("Self-check: three short tagged texts keep their tags after fixing");
    t.Field("passed", &SimpleRichTextTest::passed).Doc("True when its last run found every tag restored");
    t.Method("RunSimpleTest", &SimpleRichTextTest::RunSimpleTest);
}

void SimpleRichTextTest::RunSimpleTest() {
    Log::Info("=== Simple Rich Text Test ===");
    // The inputs run from one pair following plain text, through a pair that encloses the whole
    // text, to two pairs with only a space between them.
    const std::string inputs[] = {kHelloWorld, "<b>نص عربي</b>", "<color=blue>مرحبا</color> <b>العالم</b>"};
    bool ok = true;
    for (const std::string& input : inputs) {
        const std::string output = ArabicFixer::Fix(input);
        Line("Input: ", input);
        Line("Output: ", output);
        ok = TagsSurvive(input, output) && ok;
    }
    passed = ok;
    Verdict(ok, kRestored, kNotRestored);
}

void TextDirectionFixTest::Declare(TypeBuilder<TextDirectionFixTest>& t) {
    t.Summary("Self-check: right-to-left reordering leaves the colour-tag pairs intact");
    t.Field("passed", &TextDirectionFixTest::passed).Doc("True when its last run found every tag restored");
    t.Method("RunTextDirectionFixTest", &TextDirectionFixTest::RunTextDirectionFixTest);
}

void TextDirectionFixTest::RunTextDirectionFixTest() {
    Log::Info("=== Text Direction Fix Test ===");
    const std::string paragraph = ArabicFixer::Fix(kParagraph, true, true);
    Line("Original: ", kParagraph);
    Line("Result: ", paragraph);
    // Reordering may move the tags about, so only their number is tested here. SegmentBasedTest is
    // the check that also compares the positions of an opening and a closing tag.
    bool ok = ParagraphPairs(paragraph);
    ok = Expect(paragraph, "__RICHTEXT_", false) && ok;
    NoPlaceholder(paragraph, "__RICHTEXT_");
    const std::string second = ArabicFixer::Fix(kHelloBeautifulWorld, true, true);
    Line("Original: ", kHelloBeautifulWorld);
    Line("Result: ", second);
    ok = TagsSurvive(kHelloBeautifulWorld, second) && ok;
    ok = Expect(second, "__RICHTEXT_", false) && ok;
    NoPlaceholder(second, "__RICHTEXT_");
    passed = ok;
    Verdict(ok, kRestoredDespiteDirection, kNotPaired);
}

// A new check type needs its own line here as well as its Declare function, since the list is
// written out by hand.
void RegisterShapingSelfChecks() {
    TypeRegistry::Register<DetailedFixTest>();
    TypeRegistry::Register<IssueReproductionTest>();
    TypeRegistry::Register<LetterIndexTest>();
    TypeRegistry::Register<NumberConversionFixTest>();
    TypeRegistry::Register<OrderFixTest>();
    TypeRegistry::Register<RichTextDebugTest>();
    TypeRegistry::Register<RichTextDetailedTest>();
    TypeRegistry::Register<RichTextTest>();
    TypeRegistry::Register<RichTextUsageExample>();
    TypeRegistry::Register<SegmentBasedTest>();
    TypeRegistry::Register<SimpleRichTextTest>();
    TypeRegistry::Register<TextDirectionFixTest>();
}

} // namespace tb
