// A commit of a few hundred files, killed (SIGKILL in a child process) before
// each change it makes on disk in turn: after the next start's recovery the
// folder is exactly the old one or exactly the new one, with nothing beside it.
#include "src/boot/ReplaceSet.h"

#include "engine/platform/AtomicFile.h"
#include "src/io/FileOps.h"
#include "tests/src/boot/Scratch.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace tb;

namespace {

using Tree = std::map<std::string, std::string>;  // relative path -> bytes ("/" for a folder)

Tree ReadTree(const fs::path& root) {
    Tree t;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), root).generic_string();
        t[rel] = it->is_directory() ? "/" : ReadFile(it->path());
    }
    return t;
}

// Plain writes: what is tested is the commit, and flushes would only slow the test.
void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void WriteTree(const fs::path& root, const Tree& t) {
    fs::remove_all(root);
    fs::create_directories(root);
    for (const auto& [rel, bytes] : t) {
        if (bytes == "/") {
            fs::create_directories(root / rel);
            continue;
        }
        fs::create_directories((root / rel).parent_path());
        Write(root / rel, bytes);
    }
}

// Folders implied by the files, as ReadTree reports them.
Tree WithFolders(Tree t) {
    Tree out = t;
    for (const auto& [rel, bytes] : t)
        for (auto slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1))
            out[rel.substr(0, slash)] = "/";
    return out;
}

int s_StepsLeft = 0;
void KillAtStep() {
    if (--s_StepsLeft == 0) ::raise(SIGKILL);
}

class ReplaceSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A few hundred commits, each flushed.
        dir = test::ScratchFolder() /
              ("tb_rs_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        root = dir / "root";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir, root;
};

TEST_F(ReplaceSetTest, KilledBeforeEveryStepTheFolderIsOldOrNewWhole) {
    // 300 files in 12 folders, a file that becomes a folder, a folder that becomes
    // a file, files no list names (they stay), and 200 changed or new files.
    Tree old, changed;
    for (int i = 0; i < 300; ++i) old["res/" + std::to_string(i % 12) + "/f" + std::to_string(i)] = "old " + std::to_string(i);
    old["a/b"] = "a file that becomes a folder";
    old["c/d/e"] = "inside a folder that becomes a file";
    old["c/d/f"] = "its neighbour";
    old["saves/progress.txt"] = "unlisted, kept";
    old["files.txt"] = "old list";
    old["version.txt"] = "1.2.3";
    for (int i = 0; i < 300; i += 3) changed["res/" + std::to_string(i % 12) + "/f" + std::to_string(i)] = "new " + std::to_string(i);
    for (int i = 0; i < 97; ++i) changed["more/" + std::to_string(i % 5) + "/n" + std::to_string(i)] = "added " + std::to_string(i);
    changed["a/b/c"] = "now inside a/b";
    changed["c/d"] = "now a file";
    const std::vector<std::pair<std::string, std::string>> closing = {{"files.txt", "new list"}, {"version.txt", "1.3.0"}};

    Tree expectedNew = old;
    std::erase_if(expectedNew, [](const auto& kv) { return kv.first == "a/b" || kv.first.starts_with("c/d/"); });
    for (const auto& [rel, bytes] : changed) expectedNew[rel] = bytes;
    for (const auto& [rel, bytes] : closing) expectedNew[rel] = bytes;
    const Tree oldTree = WithFolders(old), newTree = WithFolders(expectedNew);

    WriteTree(root, old);
    int sawOld = 0, sawNew = 0;
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed before step " + std::to_string(step));
        ReplaceSet set;
        set.SetRoot(root);
        for (const auto& [rel, bytes] : changed) {
            Write(set.Prepare(rel), bytes);
            set.Add(rel);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            s_StepsLeft = step;
            SetCommitStepHook(&KillAtStep);
            std::string error;
            ::_exit(set.Commit(closing, error) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;

        // The next start: recovery before anything reads the folder.
        RecoverFolder(root);
        RemoveTemporaries(root);
        const Tree now = ReadTree(root);
        const bool isOld = now == oldTree, isNew = now == newTree;
        EXPECT_TRUE(isOld || isNew) << now.size() << " entries";
        for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path(), root) << "left beside the folder";
        sawOld += isOld;
        sawNew += isNew;
        if (!killed) break;
        if (isNew) WriteTree(root, old);
        set.Discard();
        if (HasFailure()) break;
    }
    EXPECT_GT(sawOld, 200) << "every kept file is a step of its own";
    EXPECT_GE(sawNew, 2);
}

// A failure in the middle leaves the folder as it was and keeps the prepared
// files, so the same set commits on a second try.
TEST_F(ReplaceSetTest, AFailedCommitKeepsTheOldFolderAndCanBeRetried) {
    WriteTree(root, {{"keep.txt", "kept"}, {"x", "old x"}, {"version.txt", "1"}});
    ReplaceSet set;
    set.SetRoot(root);
    WriteFileAtomic(set.Prepare("x"), "new x");
    set.Add("x");
    // The stage cannot hold a file where the closing list needs a folder.
    std::string error;
    EXPECT_FALSE(set.Commit({{"version.txt", "2"}, {"sub/..", "bad"}}, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadTree(root), (Tree{{"keep.txt", "kept"}, {"x", "old x"}, {"version.txt", "1"}}));
    ASSERT_TRUE(set.Commit({{"version.txt", "2"}}, error)) << error;
    EXPECT_EQ(ReadTree(root), (Tree{{"keep.txt", "kept"}, {"x", "new x"}, {"version.txt", "2"}}));
    EXPECT_FALSE(fs::exists(StageFolderFor(root)));

    // A folder that does not exist yet is created whole.
    const fs::path fresh = dir / "fresh";
    set.SetRoot(fresh);
    WriteFileAtomic(set.Prepare("a/b"), "b");
    set.Add("a/b");
    ASSERT_TRUE(set.Commit({{"version.txt", "1"}}, error)) << error;
    EXPECT_EQ(ReadTree(fresh), (Tree{{"a", "/"}, {"a/b", "b"}, {"version.txt", "1"}}));
}

// A swap cut short between its two renames (file systems without an exchange)
// is put back; a finished one only loses the old folder.
TEST_F(ReplaceSetTest, RecoveryPutsBackAFolderMovedAside) {
    const fs::path old = dir / "root.tbtmp-old";
    WriteTree(old, {{"version.txt", "1"}});
    WriteTree(dir / "root.tbtmp-stage", {{"version.txt", "2"}});
    RecoverFolder(root);
    EXPECT_EQ(ReadTree(root), (Tree{{"version.txt", "1"}}));
    EXPECT_FALSE(fs::exists(old));
    EXPECT_FALSE(fs::exists(dir / "root.tbtmp-stage"));

    WriteTree(old, {{"version.txt", "0"}});
    RecoverFolder(root.string() + "/");
    EXPECT_EQ(ReadTree(root), (Tree{{"version.txt", "1"}}));
    EXPECT_FALSE(fs::exists(old));
}

} // namespace
