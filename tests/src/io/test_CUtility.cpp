/*
 * Checks CUtility's static helpers against fixed expected values: MD5 digests, DES text
 * encryption, UTF-16 conversions, layer masks and file saving. Digest and file tests work in a
 * scratch folder from TempDir, which they remove when they finish. Files are written or read back
 * through the tb functions as well as through CUtility, so the bytes on disk are checked apart
 * from CUtility's own decoding. The tests share no state and can run in any order.
 */
#include "src/io/CUtility.h"
#include "src/io/TextCodec.h"

#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using tb::CUtility;

namespace {

// The process id keeps parallel runs apart, and the name keeps the tests of one process apart.
// Leftovers under the same name are removed first, so the returned folder starts empty.
fs::path TempDir(const char* name) {
    auto d = fs::temp_directory_path() / ("tb_io_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(CUtilityDigest, Md5OfTextAndFileAreLowerCaseAndAgree) {
    struct Case { std::string text; std::string md5; };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"\xe4\xb8\xad", "aed1dfbc31703955e64806b799b67645"},  // UTF-8 bytes, not UTF-16
    };
    const auto dir = TempDir("md5");
    for (const auto& c : cases) {
        EXPECT_EQ(CUtility::Md5(c.text), c.md5);
        tb::WriteFileAtomic(dir / "f", c.text);
        EXPECT_EQ(CUtility::Md5file((dir / "f").string()), c.md5);
        EXPECT_EQ(tb::CIOUtility::Md5file((dir / "f").string()), c.md5);
        EXPECT_EQ(CUtility::LenOfFile((dir / "f").string()), static_cast<std::int64_t>(c.text.size()));
    }
    // Larger than one read chunk.
    std::string big(3 << 20, '\0');
    // 7 is odd, so i * 7 cut to one byte passes through all 256 values before it repeats. Zero
    // bytes and bytes above 127 therefore both reach the digest.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    tb::WriteFileAtomic(dir / "big", big);
    EXPECT_EQ(CUtility::Md5file((dir / "big").string()), CUtility::Md5(big));
    fs::remove_all(dir);
}

TEST(CUtilityDigest, Md5fileWrapsEveryFailure) {
    const auto dir = TempDir("md5fail");
    // The folder itself is the second case because it can fail at another step than a missing
    // file: on Linux a folder may open for reading and fail at the first read.
    for (const fs::path& p : {dir / "missing", dir}) {
        try {
            (void)CUtility::Md5file(p.string());
            ADD_FAILURE() << "no error for " << p;
        } catch (const std::runtime_error& e) {
            // rfind with position 0 can match at the start only, so this is a prefix test; the
            // rest of the message is free to vary.
            EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u) << e.what();
        }
    }
    fs::remove_all(dir);
}

TEST(CUtilityDes, MatchesReferenceVectorsAndRoundTrips) {
    // Reference values from an independent DES-CBC implementation (key = IV).
    struct Case { std::string plain; std::string key; std::string hex; };
    // Padding brings the text to whole 8-byte blocks: "hello" fills one block, 16 hex digits,
    // while the 8 bytes of "12345678" need a second block, 32 digits.
    const Case cases[] = {
        {"hello", "12345678", "B31A98651AB0ABE4"},
        {"", "12345678", "4431CC0267954866"},  // a whole block of padding
        {"12345678", "abcdefgh", "26851B1F1F2D884DE05D1DF99FBEA6FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CUtility::DesEncrypt(c.plain, c.key), c.hex);
        EXPECT_EQ(CUtility::DesDecrypt(c.hex, c.key), c.plain);
        std::string lower = c.hex;
        for (auto& ch : lower) ch = static_cast<char>(std::tolower(ch));
        // The added digit makes 17, of which 8 whole pairs are decoded. Lower-case hex has to work
        // as well.
        EXPECT_EQ(CUtility::DesDecrypt(lower + "7", c.key), c.plain) << "a trailing odd digit is ignored";
    }
}

TEST(CUtilityDes, RefusesBadKeysAndDamagedInput) {
    EXPECT_THROW((void)CUtility::DesEncrypt("x", "short"), std::invalid_argument);
    // Two whole characters and two bytes of a third: the key length is counted in bytes, and the
    // key need not be valid UTF-8.
    EXPECT_NO_THROW((void)CUtility::DesEncrypt("x", "\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8"));  // 8 bytes of UTF-8
    EXPECT_THROW((void)CUtility::DesDecrypt("B31A98651AB0ABE4", "87654321"), std::invalid_argument);  // wrong key: bad padding
    // Three bytes are not a whole cipher block.
    EXPECT_THROW((void)CUtility::DesDecrypt("B31A98", "12345678"), std::invalid_argument);
    EXPECT_THROW((void)CUtility::DesDecrypt("ZZ1A98651AB0ABE4", "12345678"), std::invalid_argument);
}

TEST(CUtilityText, Utf16LittleEndianForms) {
    // The explicit length 2 keeps the zero byte, which would otherwise end the literal.
    EXPECT_EQ(CUtility::String2Bytes("A"), std::string("A\0", 2));
    // 'A' is 0x0041, low byte first: 01000001, then 00000000.
    EXPECT_EQ(CUtility::String2Binary("A"), "0100000100000000");
    EXPECT_EQ(CUtility::String2Base64("A"), "QQA=");
    struct Case { std::string text; };
    const Case cases[] = {{""}, {"plain"}, {"\xe4\xb8\xad\xe6\x96\x87"}, {"\xf0\x9f\x98\x80 emoji"}, {"\xd8\xb9\xd8\xb1\xd8\xa8"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CUtility::Bytes2String(CUtility::String2Bytes(c.text)), c.text);
        EXPECT_EQ(CUtility::Base642String(CUtility::String2Base64(c.text)), c.text);
    }
    EXPECT_EQ(CUtility::String2Bytes("\xf0\x9f\x98\x80").size(), 4u) << "a surrogate pair";
    // Damaged input reads as replacement characters rather than failing.
    EXPECT_EQ(CUtility::Bytes2String(std::string("A\0B", 3)), "A\xef\xbf\xbd");
    // The stray byte turns into U+FFFD, stored low byte first as FD FF.
    EXPECT_EQ(CUtility::String2Bytes("\xff"), std::string("\xfd\xff", 2));
    // Unlike damaged text, damaged base64 is an error: here a length that is not a multiple of
    // four, below a character outside the alphabet.
    EXPECT_THROW((void)CUtility::Base642String("QQA"), std::invalid_argument);
    EXPECT_THROW((void)CUtility::Base642String("Q!A="), std::invalid_argument);
}

TEST(CUtilityText, GetASCIIAndMergeLayer) {
    EXPECT_EQ(CUtility::GetASCII("ab"), 98);
    EXPECT_EQ(CUtility::GetASCII(""), 0);
    EXPECT_EQ(CUtility::GetASCII("x\xe4\xb8\xad"), 0x4E2D);
    EXPECT_EQ(CUtility::GetASCII("\xf0\x9f\x98\x80"), 0xDE00) << "the last UTF-16 unit";
    const int layers[] = {0, 5, 37};
    // Layer numbers wrap at 32, so 37 lands on bit 5 like the 5 before it. The bits are joined
    // with OR: 1 | 32 | 32 is 0x21, where adding would give 0x41.
    EXPECT_EQ(CUtility::MergeLayer(layers), 0x21);
    const int high[] = {31};
    // Layer 31 is the sign bit, so the mask is a negative int.
    EXPECT_EQ(CUtility::MergeLayer(high), static_cast<int>(0x80000000u));
    EXPECT_THROW((void)CUtility::MergeLayer({}), std::out_of_range);
}

TEST(CUtilityFiles, SaveReadAndDelete) {
    const auto dir = TempDir("files");
    const std::string folder = (dir / "a" / "b").string();
    CUtility::SaveFile("A\xe4\xb8\xad", folder, "save.dat");
    // Saved text is UTF-16, low byte first and without a byte order mark: 41 00 for 'A', 2D 4E for
    // U+4E2D.
    EXPECT_EQ(tb::ReadFile(folder + "/save.dat"), std::string("A\0\x2d\x4e", 4));
    EXPECT_EQ(CUtility::ReadFile(folder + "/save.dat"), "A\xe4\xb8\xad");
    CUtility::SaveFile("B", folder, "save.dat");
    EXPECT_EQ(CUtility::ReadFile(folder + "/save.dat"), "B");
    CUtility::SaveFileUIF_8("\xe4\xb8\xad", folder, "u8.txt");
    EXPECT_EQ(tb::ReadFile(folder + "/u8.txt"), "\xe4\xb8\xad");
    EXPECT_EQ(CUtility::ReadFile(folder + "/missing"), "");
    for (const auto& e : fs::directory_iterator(folder))
        EXPECT_FALSE(tb::IsAtomicTemporaryName(e.path().filename().string())) << e.path();

    CUtility::DeletaFolder(folder);
    EXPECT_FALSE(fs::exists(folder));
    CUtility::DeletaFolder(folder);  // absent: nothing to do
    fs::create_directories(dir / "c" / "sub");
    std::ofstream(dir / "c" / "f") << "x";
    // Deletion does not descend: the sub-folder stays and makes the call throw, but the plain file
    // beside it is already gone.
    EXPECT_ANY_THROW(CUtility::DeletaFolder((dir / "c").string()));
    EXPECT_FALSE(fs::exists(dir / "c" / "f")) << "files go first";
    EXPECT_TRUE(fs::exists(dir / "c" / "sub"));
    fs::remove_all(dir);
}

} // namespace
