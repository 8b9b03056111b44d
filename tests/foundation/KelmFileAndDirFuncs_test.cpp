/*
 * Tests folder statistics, subfolder listing, checked file copies, removability checks and atomic
 * file replacement, each against a temporary folder whose paths are built with P and filled with
 * Write. Stats folds the outputs and result of GetFolderStats into one Counts value, so each
 * expectation is a single comparison with a readable printout. Some failures cannot be produced on
 * an ordinary run, so several cases reach them another way: probes such as TScopedFolderFlagsProbe
 * and TScopedModeChanger, running code as another user, or a lowered file size limit. Cases that
 * need root, or need not to be root, skip themselves otherwise.
 */
#include "foundation/KelmFileAndDirFuncs.h"

#include <dirent.h>
#include <linux/fs.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "common/ScopedFolderFlag.h"
#include "common/TempFolder.h"
#include "foundation/KelmTextFiles.h"

namespace fs = std::filesystem;

namespace {

// Adds nothing to TempFolderTest; it only gives these cases their own fixture name.
class FolderTest : public TempFolderTest {};

// Mirrors the four outputs and the result of GetFolderStats, and compares them member by member
// through the defaulted operator==.
struct Counts {
  bool ok;
  int32_t files, folders;
  int64_t size;
  int32_t depth;
  bool operator==(const Counts&) const = default;
};
// Lets gtest print both sides of a failed Counts comparison.
std::ostream& operator<<(std::ostream& o, const Counts& c) {
  return o << c.ok << " files=" << c.files << " folders=" << c.folders << " size=" << c.size
           << " depth=" << c.depth;
}
// The members of c start uninitialised, so the missing-folder case depends on GetFolderStats
// setting every output even when it returns false.
Counts Stats(const std::string& folder, bool recursive, bool hidden) {
  Counts c;
  c.ok = GetFolderStats(folder, c.files, c.folders, c.size, c.depth, recursive, hidden);
  return c;
}

}  // namespace

TEST_F(FolderTest, HiddenEntriesAndLinksAreLeftOut) {
  fs::create_directories(P("only/.cache/deep"));
  EXPECT_FALSE(FolderHasSubFolders(P("only")));
  // With hidden entries off, the hidden .cache hides its own subtree too. With them on, .cache and
  // deep count as two folders, and the depth reaches 2.
  EXPECT_EQ(Stats(P("only"), true, false), (Counts{true, 0, 0, 0, 0}));
  EXPECT_EQ(Stats(P("only"), true, true), (Counts{true, 0, 2, 0, 2}));

  // "..x" is not hidden: its second character is ".". Links and pipes never count.
  fs::create_directories(P("t/..x"));
  Write("t/a.txt", "abc");
  Write("t/.h", "hidden");
  fs::create_directory_symlink(P("only"), P("t/linkdir"));
  fs::create_symlink(P("t/a.txt"), P("t/linkfile"));
  ASSERT_EQ(mkfifo(P("t/pipe").c_str(), 0600), 0);
  // Without hidden entries, a.txt (3 bytes) is the one file and ..x the one folder, at depth 1.
  // With them, .h adds a file and 6 bytes, giving 2 files and 9 bytes. The two links and the pipe
  // add nothing either way.
  EXPECT_EQ(Stats(P("t"), true, false), (Counts{true, 1, 1, 3, 1}));
  EXPECT_EQ(Stats(P("t"), true, true), (Counts{true, 2, 1, 9, 1}));

  // The directory link linkdir is not listed as a subfolder, which leaves only ..x.
  TDirInfoRecArr subs;
  GetSubFolders(subs, P("t"));
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0].Name, "..x");
  EXPECT_EQ(subs[0].Path, P("t/..x"));
  EXPECT_FALSE(subs[0].HasSubFolders);
}

TEST_F(FolderTest, CountsAndDepth) {
  fs::create_directories(P("empty"));
  EXPECT_EQ(Stats(P("empty"), true, false), (Counts{true, 0, 0, 0, 0}));
  // A missing folder gives false with every count zeroed.
  EXPECT_EQ(Stats(P("missing"), true, false), (Counts{false, 0, 0, 0, 0}));

  Write("r/top.bin", std::string(10, 'x'));
  Write("r/a/b/in-b.bin", std::string(5, 'y'));
  Write("r/a/in-a.bin", std::string(7, 'z'));
  fs::create_directories(P("r/c"));
  // 10 + 7 + 5 gives 22 bytes in 3 files; a, a/b and c are the 3 folders, and r/a/b sets the depth
  // to 2.
  EXPECT_EQ(Stats(P("r"), true, false), (Counts{true, 3, 3, 22, 2}));
  // A trailing slash on the folder gives the same result.
  EXPECT_EQ(Stats(P("r") + "/", true, false), (Counts{true, 3, 3, 22, 2}));
  // Non-recursive: only top.bin (10 bytes) and the folders a and c, at depth 1.
  EXPECT_EQ(Stats(P("r"), false, false), (Counts{true, 1, 2, 10, 1}));

  int32_t filesTotal, filesTop, foldersTotal, foldersTop, depth;
  int64_t size;
  // Gives the recursive totals and the top-level counts from a single call, matching the two Stats
  // results above.
  ASSERT_TRUE(GetFolderContentInfo(P("r"), filesTotal, filesTop, foldersTotal, foldersTop, size,
                                   depth, false));
  EXPECT_EQ(filesTotal, 3);
  EXPECT_EQ(filesTop, 1);
  EXPECT_EQ(foldersTotal, 3);
  EXPECT_EQ(foldersTop, 2);
  EXPECT_EQ(size, 22);
  EXPECT_EQ(depth, 2);
  EXPECT_FALSE(GetFolderContentInfo(P("nope"), filesTotal, filesTop, foldersTotal, foldersTop, size,
                                    depth, false));
  // Summed into one check that the failed call reset its outputs to zero.
  EXPECT_EQ(filesTotal + filesTop + foldersTotal + foldersTop + depth + size, 0);

  // The stale entry must vanish, which shows GetSubFolders clears the array before filling it.
  TDirInfoRecArr subs{{"stale", "stale", true}};
  GetSubFolders(subs, P("r") + "/");
  // Sorted by name so the checks do not depend on the order the folder is read in.
  std::sort(subs.begin(), subs.end(), [](auto& x, auto& y) { return x.Name < y.Name; });
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[0].Path, P("r/a"));
  // r/a holds b, so it has subfolders; r/c is empty.
  EXPECT_TRUE(subs[0].HasSubFolders);
  EXPECT_EQ(subs[1].Name, "c");
  EXPECT_FALSE(subs[1].HasSubFolders);
  GetSubFolders(subs, P("missing"));
  EXPECT_TRUE(subs.empty());
  EXPECT_EQ(GetSpecialFolder(3), "");
}

TEST_F(FolderTest, CopyChecksSizeAndHonoursFlags) {
  // The sizes cover an empty file, sizes on either side of 4096, and one spanning several
  // 4096-byte blocks.
  for (size_t size : {0, 1, 4096, 4097, 10000}) {
    std::string data(size, '\0');
    // Multiplying by 7 gives bytes that vary along the file, so a misplaced or repeated chunk
    // would change the result.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 7);
    Write("src.bin", data);
    // The old destination is removed each round, because flags of 0 refuse an existing target.
    fs::remove(P("dst.bin"));
    EXPECT_TRUE(CopyFileChecked(P("src.bin"), P("dst.bin"), true, 0)) << size;
    EXPECT_EQ(Read(P("dst.bin")), data);
  }

  const std::string longName(250, 'n');
  EXPECT_TRUE(CopyFileChecked(P("src.bin"), P(longName), true, 0));
  // The name now exists, so this second copy passes only because of CopyFileOverwrite.
  EXPECT_TRUE(CopyFileChecked(P("src.bin"), P(longName), true, CopyFileOverwrite));

  // Refusals that raise nothing, even when errors are asked for.
  Write("old.txt", "keep");
  // Refused quietly, with a false result and no exception, even with the third argument true; the
  // existing target stays as it was.
  EXPECT_FALSE(CopyFileChecked(P("src.bin"), P("old.txt"), true, 0));
  EXPECT_EQ(Read(P("old.txt")), "keep");
  EXPECT_FALSE(CopyFileChecked(P("missing"), P("new.txt"), true, CopyFileOverwrite));
  EXPECT_FALSE(fs::exists(P("new.txt")));
  // A missing target folder without CopyFileCreateFolder fails quietly here. The same call with
  // the third argument true throws EFCreateError.
  EXPECT_FALSE(CopyFileChecked(P("src.bin"), P("sub/dir/x.bin"), false, 0));
  EXPECT_THROW(CopyFileChecked(P("src.bin"), P("sub/dir/x.bin"), true, 0), EFCreateError);

  // Overwrite keeps the target's permissions; folder creation; date copy.
  fs::permissions(P("old.txt"), fs::perms::owner_read | fs::perms::owner_write);
  // The overwrite replaces the contents but keeps the target's 0600 permissions.
  EXPECT_TRUE(CopyFileChecked(P("src.bin"), P("old.txt"), true, CopyFileOverwrite));
  EXPECT_EQ(Read(P("old.txt")), Read(P("src.bin")));
  EXPECT_EQ(fs::status(P("old.txt")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1000);
  fs::last_write_time(P("src.bin"), past);
  // CopyFileCreateFolder makes sub/dir. CopyFileKeepDate carries over the source time set 1000
  // hours back.
  EXPECT_TRUE(CopyFileChecked(P("src.bin"), P("sub/dir/x.bin"), false,
                              CopyFileCreateFolder | CopyFileKeepDate));
  EXPECT_EQ(fs::last_write_time(P("sub/dir/x.bin")), past);
  EXPECT_EQ(fs::directory_iterator(P("sub/dir"))->path().filename(), "x.bin");

  // A symbolic link as target stays a link; the file it names gets the copy.
  Write("real.txt", "before");
  fs::create_symlink(P("real.txt"), P("link.txt"));
  // Copying through the link writes the file it names and leaves the link itself in place.
  EXPECT_TRUE(CopyFileChecked(P("src.bin"), P("link.txt"), false, CopyFileOverwrite));
  EXPECT_TRUE(fs::is_symlink(P("link.txt")));
  EXPECT_EQ(Read(P("real.txt")), Read(P("src.bin")));
}

TEST_F(FolderTest, AFileIsRemovableWhereItsFolderTakesChanges) {
  const std::string file = Write("open/f.txt", "x");
  const std::string locked = Write("locked/f.txt", "x");
  std::filesystem::create_symlink(locked, P("open/link"));
  // As the owner, every case is removable, including a name that does not exist.
  EXPECT_TRUE(FileRemovable(file));
  EXPECT_TRUE(FileRemovable(P("open/missing")));
  EXPECT_TRUE(FileRemovable(P("locked/f.txt")));
  ::chmod(P("open").c_str(), 0777);
  ::chmod(P("locked").c_str(), 0555);
  // Only the folder's permission keeps the file; a link is judged by its target.
  ExpectAsOtherUser(folder_.Path(), [&] {
    // As another user, only the folder's mode decides: open is 0777 and locked is 0555. The link
    // in open is refused because its target lies in locked.
    return FileRemovable(file) && !FileRemovable(locked) && !FileRemovable(P("open/link"));
  });
  ::chmod(P("locked").c_str(), 0755);
}

TEST_F(FolderTest, NothingIsReplacedOrMadeInAFolderThatKeepsItsEntries) {
  const std::string old = Write("kept/old.txt", "old");
  const std::string source = Write("open/source.txt", "source");
  const std::string fresh = P("kept/new.txt");
  // Stands in for chattr +a and +i, which need root.
  int flags = 0;
  // The probe reports the chosen flags for kept only and 0 for every other folder, so tests do not
  // need chattr.
  TScopedFolderFlagsProbe probe(
      [&](const std::string& AFolder) { return AFolder == P("kept") ? flags : 0; });
  // The third set shows that the append flag still blocks when combined with an unrelated bit.
  for (const int fixed : {FS_APPEND_FL, FS_IMMUTABLE_FL, FS_APPEND_FL | FS_NOATIME_FL}) {
    flags = fixed;
    EXPECT_FALSE(FileRemovable(old)) << fixed;
    EXPECT_TRUE(FileRemovable(fresh)) << fixed;  // names nothing
    // Neither a replacement object, an atomic replace nor a copy may create anything in kept,
    // whether or not the name exists.
    EXPECT_FALSE(TFileReplacement(old).Create()) << fixed;
    EXPECT_FALSE(TFileReplacement(fresh).Create()) << fixed;
    EXPECT_FALSE(ReplaceFileAtomically(old, "new")) << fixed;
    EXPECT_FALSE(CopyFileChecked(source, fresh, false, 0)) << fixed;
    // Only old.txt may remain, so no temporary file may be left behind either.
    EXPECT_EQ(std::distance(fs::directory_iterator(P("kept")), {}), 1) << "old.txt only";
    EXPECT_EQ(Read(old), "old");
  }
  // Other flags keep nothing.
  flags = FS_NOATIME_FL | FS_NODUMP_FL;
  // NOATIME and NODUMP do not block, so removal, replacement and copy all succeed.
  EXPECT_TRUE(FileRemovable(old));
  EXPECT_TRUE(ReplaceFileAtomically(old, "new"));
  EXPECT_TRUE(CopyFileChecked(source, fresh, false, 0));
  EXPECT_EQ(Read(old), "new");
  EXPECT_EQ(Read(fresh), "source");
}

// The second member of each TStatxAttributes is the mask. Inside the mask, statx decides the
// append and immutable bits; outside it, and for every other flag, the ioctl's value holds. Row 6,
// for example, takes append from statx and immutable from the ioctl, because the mask covers only
// append.
TEST(InodeFlags, StatxDecidesWhatItsFileSystemReportsAndTheIoctlTheRest) {
  constexpr uint64_t kBoth = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
  const struct {
    std::optional<TStatxAttributes> statx;
    std::optional<int> ioctl;
    int expected;
  } kCases[] = {
      // A folder its writer may not read: statx alone answers.
      {TStatxAttributes{STATX_ATTR_APPEND, kBoth}, std::nullopt, FS_APPEND_FL},
      {TStatxAttributes{STATX_ATTR_IMMUTABLE, STATX_ATTR_IMMUTABLE}, std::nullopt, FS_IMMUTABLE_FL},
      {TStatxAttributes{0, kBoth}, FS_NOATIME_FL, FS_NOATIME_FL},
      // Bits outside the mask say nothing: the ioctl's flags hold there.
      {TStatxAttributes{STATX_ATTR_APPEND, 0}, std::nullopt, 0},
      {TStatxAttributes{0, 0}, FS_APPEND_FL, FS_APPEND_FL},
      {TStatxAttributes{STATX_ATTR_APPEND, STATX_ATTR_APPEND}, FS_IMMUTABLE_FL,
       FS_APPEND_FL | FS_IMMUTABLE_FL},
      // No statx: the ioctl's; neither: none.
      {std::nullopt, FS_IMMUTABLE_FL | FS_NOATIME_FL, FS_IMMUTABLE_FL | FS_NOATIME_FL},
      {std::nullopt, std::nullopt, 0},
  };
  // The row index is printed so a failure names its case.
  for (size_t i = 0; i < std::size(kCases); ++i)
    EXPECT_EQ(InodeFlagsFrom(kCases[i].statx, kCases[i].ioctl), kCases[i].expected) << "row " << i;
}

TEST_F(FolderTest, NothingIsLeftInARealAppendOnlyFolderItsWriterCannotRead) {
  // Only root can set the append-only flag.
  if (::geteuid() != 0) GTEST_SKIP() << "only root sets the append-only flag";
  const std::string drop = P("drop");
  const std::string old = Write("drop/old.txt", "old");
  ::chmod(drop.c_str(), 0333);
  TScopedFolderFlag appendOnly(drop, FS_APPEND_FL);
  // Skipped where the file system cannot hold the flag.
  if (!appendOnly.Set()) GTEST_SKIP() << "the file system keeps no append-only flag";
  ExpectAsOtherUser(folder_.Path(), [&] {
    // Both saves are tried, so that what a wrong judgement leaves shows below.
    const bool replaced = ReplaceFileAtomically(old, "new");
    const bool made = ReplaceFileAtomically(drop + "/new.txt", "new");
    // As the other user, drop cannot be opened, its entries and old.txt are judged unremovable,
    // and both saves fail.
    return ::opendir(drop.c_str()) == nullptr && !FolderEntriesRemovable(drop) &&
           !FileRemovable(old) && !replaced && !made;
  });
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(drop)) names.push_back(e.path().filename());
  // Listed afterwards as root, drop must hold only old.txt, with no new or temporary file.
  EXPECT_EQ(names, std::vector<std::string>{"old.txt"});
}

// Stands in for file systems that keep no modes (FAT through FUSE, say).
TEST_F(FolderTest, AnOverwriteGoesOnWhereTheFileSystemCannotChangeModes) {
  const struct {
    int error;
    bool saved;
  } kCases[] = {{ENOSYS, true}, {EOPNOTSUPP, true}, {EIO, false}};
  // ENOSYS and EOPNOTSUPP from the mode change still let the save go through, while EIO makes it
  // fail.
  for (const auto& row : kCases) {
    const auto [error, saved] = row;
    const std::string old = Write("target.txt", "old");
    ::chmod(old.c_str(), 0640);
    std::vector<mode_t> asked;
    TScopedModeChanger changer([&](int, mode_t AMode) {
      asked.push_back(AMode);
      return row.error;
    });
    EXPECT_EQ(ReplaceFileAtomically(old, "new"), saved) << error;
    // Exactly one mode change is asked for, carrying the old file's 0640.
    EXPECT_EQ(asked, std::vector<mode_t>{0640}) << error;
    EXPECT_EQ(Read(old), saved ? "new" : "old") << error;
    // In both outcomes no temporary file may stay beside target.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_), {}), 1) << "target.txt only";
  }
}

TEST_F(FolderTest, CopyOntoTheSameFileIsRefused) {
  Write("a.txt", "precious");
  fs::create_hard_link(P("a.txt"), P("hard.txt"));
  fs::create_symlink(P("a.txt"), P("soft.txt"));
  // The same file is refused whether reached by its own path, a ./ path, a hard link or a symbolic
  // link, and also when the source is named through the link.
  for (const std::string& dest : {P("a.txt"), P("./a.txt"), P("hard.txt"), P("soft.txt")}) {
    EXPECT_FALSE(CopyFileChecked(P("a.txt"), dest, true, CopyFileOverwrite)) << dest;
    EXPECT_FALSE(CopyFileChecked(P("soft.txt"), dest, true, CopyFileOverwrite)) << dest;
    EXPECT_EQ(Read(P("a.txt")), "precious");
  }
}

TEST_F(FolderTest, FailedOverwriteKeepsTheOldFile) {
  Write("big.bin", std::string(20000, 'b'));
  Write("target.txt", "old content");
  // The 20000-byte source cannot be written under an 8192-byte file size limit, so each copy fails
  // partway.
  const auto [quiet, raised] = WithFileSizeLimit(8192, [&] {
    const bool quiet = CopyFileChecked(P("big.bin"), P("target.txt"), false, CopyFileOverwrite);
    bool raised = false;
    try {
      CopyFileChecked(P("big.bin"), P("target.txt"), true, CopyFileOverwrite);
    } catch (const EWriteError& e) {
      // The raising copy must throw EWriteError naming the target in this exact text.
      raised = std::string(e.what()) == "Unable to write to file \"" + P("target.txt") + "\"";
    }
    return std::make_pair(quiet, raised);
  });

  EXPECT_FALSE(quiet);
  EXPECT_TRUE(raised);
  EXPECT_EQ(Read(P("target.txt")), "old content");
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(root_)) ++entries;
  // The two entries are big.bin and target.txt.
  EXPECT_EQ(entries, 2u) << "no temporary file may stay behind";
}

TEST_F(FolderTest, UnreadableSourceRaisesOpenError) {
  // Root reads every file, so the open could not fail.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Write("locked.txt", "x");
  fs::permissions(P("locked.txt"), fs::perms::none);
  // Fails quietly without the third argument set, and throws EFOpenError with it; out.txt is never
  // created.
  EXPECT_FALSE(CopyFileChecked(P("locked.txt"), P("out.txt"), false, 0));
  EXPECT_THROW(CopyFileChecked(P("locked.txt"), P("out.txt"), true, 0), EFOpenError);
  EXPECT_FALSE(fs::exists(P("out.txt")));
}
