// The table file registry, the chunk cache, the probe and the front end,
// over tables the tests write: file names and directory lists, refused
// files, cache sizes and reuse, stored values and their scores, damaged and
// fuzzed files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "table_writer.h"
#include "tablebase_test_util.h"
#include "tablebases/chunk_cache.h"
#include "tablebases/nalimov_tablebases.h"
#include "tablebases/table_registry.h"
#include "tablebases/tablebase_probe.h"
#include "util/child_process.h"
#include "util/output_log.h"

using namespace NalimovTablebases;
using tb_test::ClassNumber;
using tb_test::SetBoard;

namespace {

constexpr int KQK = 5;
constexpr int KRK = 4;
constexpr int KPPKP = 36;
constexpr int MEGABYTE = 1 << 20;

// Fills `count` entries so that only indices with (i * 7 + seed) % 11 == 0 carry a value, (i +
// seed) % 90. For example, seed 1 and i = 3 give 22 % 11 == 0 and so the value 4. Values stay in
// 0..89, so a selected entry can still be 0, and no entry is ever negative. The tests rely on that
// when they expect 32640 + byte for each nonzero entry.
std::vector<int8_t> Pattern(uint64_t count, int seed) {
  std::vector<int8_t> data(count);
  for (uint64_t i = 0; i < count; ++i)
    data[i] = int8_t((i * 7 + uint64_t(seed)) % 11 == 0 ? (i + uint64_t(seed)) % 90 : 0);
  return data;
}

// Sizes the pattern to the kqk entry count for the given side, so the plain and compressed writers
// produce a table of exactly the expected length.
std::vector<int8_t> KqkTable(int side, int seed) {
  return Pattern(TABLEBASE_DESCRIPTORS[KQK].entry_count[side], seed);
}

// Flushes output_log before collecting the captured stdout, so log lines still buffered there end
// up in the returned text.
std::string Captured(const std::function<void()>& body) {
  testing::internal::CaptureStdout();
  body();
  output_log.Flush();
  return testing::internal::GetCapturedStdout();
}

int Entry(int class_number, int side, uint64_t index) { return ProbeTableEntry(class_number, side, index); }

// Form 0 is written plain and forms 1..4 compressed. Only the compressed forms get a block index,
// which is what the block_index check tests. Only the White-to-move file exists, so side 1 must
// stay unregistered.
TEST(TableRegistry, EveryFileNameFormRegisters) {
  const std::vector<int8_t> data = KqkTable(0, 1);
  const char* names[] = {"kqk.nbw", "kqk.nbw.emd", "kqk_nbw.emd", "kqk_nbw_emd", "kqknbw.emd"};
  for (int form = 0; form < 5; ++form) {
    tb_test::ScratchDir dir;
    const std::string path = dir.File(names[form]);
    ASSERT_TRUE(form == 0 ? tb_test::WritePlainTable(path, data) : tb_test::WriteCompressedTable(path, data));
    Init(dir.Path(), MEGABYTE);
    EXPECT_EQ(table_files[KQK][0].file_name, path);
    EXPECT_EQ(table_files[KQK][0].block_index != nullptr, form > 0);
    EXPECT_FALSE(IsTableRegistered(KQK, 1));
    // Index 8192 * 3 + 5 lies beyond the first chunks, so the read goes past the start of the file
    // in each name form.
    for (uint64_t index : {uint64_t(0), uint64_t(77), uint64_t(8192 * 3 + 5)})
      EXPECT_EQ(Entry(KQK, 0, index), data[index] == 0 ? 0 : 32640 + data[index]) << names[form] << index;
  }
  // A single 1 at position 4 finds kqk, while the same count at position 9 finds its negation. All
  // zeros and four knights at position 1 find no table and give 0.
  const int white_queen[MATERIAL_LEVELS] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  const int black_queen[MATERIAL_LEVELS] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  const int nothing[MATERIAL_LEVELS] = {};
  const int four_knights[MATERIAL_LEVELS] = {0, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(FindTableByMaterial(white_queen), KQK);
  EXPECT_EQ(FindTableByMaterial(black_queen), -KQK);
  EXPECT_EQ(FindTableByMaterial(nothing), 0);
  EXPECT_EQ(FindTableByMaterial(four_knights), 0);
}

TEST(TableRegistry, DirectoryListRules) {
  tb_test::ScratchDir a, b, here;
  ASSERT_TRUE(tb_test::WritePlainTable(a.File("kqk.nbw"), KqkTable(0, 1)));
  ASSERT_TRUE(tb_test::WritePlainTable(b.File("kqk.nbw"), KqkTable(0, 2)));
  ASSERT_TRUE(tb_test::WritePlainTable(b.File("kqk.nbb"), KqkTable(1, 2)));
  // The first directory in the list wins for a name it holds (kqk.nbw comes from a), while b still
  // supplies kqk.nbb. The 3 and the later 5 are the counts Init reports for these lists; the test
  // only pins them.
  EXPECT_EQ(InitializeTables(a.Path() + ";" + b.Path()), 3);
  EXPECT_EQ(table_files[KQK][0].file_name, a.File("kqk.nbw"));
  EXPECT_EQ(table_files[KQK][1].file_name, b.File("kqk.nbb"));
  // A ':' separator and a trailing '/' on a directory are accepted as well as ';', and now b comes
  // first, so its kqk.nbw wins.
  EXPECT_EQ(InitializeTables(b.Path() + "/:" + a.Path()), 3);
  EXPECT_EQ(table_files[KQK][0].file_name, b.File("kqk.nbw"));

  // An empty piece stands for the current directory.
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(here.File("krk.nbw"), TABLEBASE_DESCRIPTORS[KRK].entry_count[0]));
  // The empty piece after ',' means the current directory, so the test switches into `here`. It
  // then restores the working directory so that later tests resolve their paths as before, and the
  // registered krk name stays relative.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(here.Path());
  EXPECT_EQ(InitializeTables(a.Path() + ","), 3);
  std::filesystem::current_path(cwd);
  EXPECT_EQ(table_files[KRK][0].file_name, "krk.nbw");

  ASSERT_TRUE(
      tb_test::WriteSparseDrawTable(b.File("kppkp.nbw"), TABLEBASE_DESCRIPTORS[KPPKP].entry_count[0]));
  // The kppkp file in b raises the reported count from 3 to 5.
  EXPECT_EQ(InitializeTables(a.Path() + ":" + b.Path()), 5);
  tb_test::ScratchDir empty;
  // Opening a directory with no tables reports 0 and also drops the kqk registration left by the
  // previous call.
  EXPECT_EQ(InitializeTables(empty.Path()), 0);
  EXPECT_FALSE(IsTableRegistered(KQK, 0));
}

// Damaged files are reported on one line each and left out; the rest open.
TEST(TableRegistry, RefusedFilesAreReportedAndSkipped) {
  tb_test::ScratchDir root;
  // The directory name holds '%' conversion letters, so each expected message below passes only if
  // the path is printed exactly as written.
  const std::string dir = root.File("odd%s%n dir");
  std::filesystem::create_directory(dir);
  // Dropping the last entry makes the plain file one entry short. Its message ends with 25628, one
  // less than the figures before it, just as the kbk message ends with the 1000 entries written.
  std::vector<int8_t> short_kqk = KqkTable(0, 3);
  short_kqk.pop_back();
  ASSERT_TRUE(tb_test::WritePlainTable(dir + "/kqk.nbw", short_kqk));
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir + "/krk.nbw", TABLEBASE_DESCRIPTORS[KRK].entry_count[0]));
  std::vector<uint8_t> broken = tb_test::CompressTable(Pattern(TABLEBASE_DESCRIPTORS[1].entry_count[0], 4));
  // Flipping one bit of the compressed kpk data must give the "file broken" message rather than a
  // size mismatch.
  broken[90] ^= 0x10;
  ASSERT_TRUE(tb_test::WriteBytes(dir + "/kpk.nbw.emd", broken.data(), broken.size()));
  const std::vector<uint8_t> wrong_length = tb_test::CompressTable(Pattern(1000, 5));
  ASSERT_TRUE(tb_test::WriteBytes(dir + "/kbk.nbw.emd", wrong_length.data(), wrong_length.size()));

  const std::string output = Captured([&] { Init(dir, MEGABYTE); });
  EXPECT_NE(output.find("*** " + dir + "/kqk.nbw corrupted 25629 25629 25628\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("*** Unable to read " + dir + "/kpk.nbw.emd - file broken\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("*** " + dir + "/kbk.nbw.emd corrupted 27243 27243 1000\n"), std::string::npos)
      << output;
  EXPECT_FALSE(IsTableRegistered(KQK, 0));
  EXPECT_FALSE(IsTableRegistered(1, 0));
  EXPECT_FALSE(IsTableRegistered(3, 0));
  // The sound krk file still registers after three refusals, and its all-draw data reads 0.
  EXPECT_TRUE(IsTableRegistered(KRK, 0));
  EXPECT_EQ(Entry(KRK, 0, 100), 0);
}

// A name that holds no regular file counts as missing, so the next name
// form is tried: a FIFO would block the engine for good (the child running
// this is ended by an alarm if it does), a device or a folder is no table.
TEST(TableRegistry, NamesHoldingNoRegularFileAreSkipped) {
  tb_test::ScratchDir dir;
  ASSERT_EQ(mkfifo(dir.File("kqk.nbw").c_str(), 0600), 0);
  ASSERT_TRUE(tb_test::WriteCompressedTable(dir.File("kqk.nbw.emd"), KqkTable(0, 1)));
  // A directory under the Black-to-move plain name must also be passed over in favour of
  // kqk_nbb.emd.
  ASSERT_TRUE(std::filesystem::create_directory(dir.File("kqk.nbb")));
  ASSERT_TRUE(tb_test::WriteCompressedTable(dir.File("kqk_nbb.emd"), KqkTable(1, 1)));
  ASSERT_EQ(symlink("/dev/zero", dir.File("krk.nbw").c_str()), 0);
  ASSERT_TRUE(tb_test::WriteCompressedTable(dir.File("krk.nbw.emd"),
                                            Pattern(TABLEBASE_DESCRIPTORS[KRK].entry_count[0], 2)));
  // The child prints the three chosen file names after flushing the log. An empty "***" search
  // means nothing was reported as refused.
  const ChildResult child = RunInChild([&] {
    alarm(20);
    Init(dir.Path(), MEGABYTE);
    output_log.Flush();
    std::cout << "[" << table_files[KQK][0].file_name << "][" << table_files[KQK][1].file_name << "]["
              << table_files[KRK][0].file_name << "]";
  });
  EXPECT_TRUE(child.Exited(0)) << "status " << child.status;
  EXPECT_EQ(child.output.find("***"), std::string::npos) << child.output;
  EXPECT_NE(child.output.find("[" + dir.File("kqk.nbw.emd") + "][" + dir.File("kqk_nbb.emd") + "][" +
                              dir.File("krk.nbw.emd") + "]"),
            std::string::npos)
      << child.output;
}

TEST(NalimovInit, CacheSizes) {
  tb_test::ScratchDir dir;
  ASSERT_TRUE(tb_test::WritePlainTable(dir.File("kqk.nbw"), KqkTable(0, 1)));
  struct Case {
    int size;
    const char* failure;  // nullptr: accepted
    uint32_t buckets;
  };
  // These cases pin the size rules: 0 is accepted with no bucket, 1..55 are refused, and 56 is
  // accepted. From there buckets grow by one per 8284 bytes, so 8283 gives 0 buckets, 8284 gives
  // 1, and 3 * 8284 + 8283 gives 3. A registered table still reads as TABLE_VALUE_UNREADABLE
  // whenever there is no bucket.
  const Case cases[] = {{55, "Increase the cache size, because it is too small.", 0},
                        {56, nullptr, 0},
                        {8283, nullptr, 0},
                        {8284, nullptr, 1},
                        {3 * 8284 + 8283, nullptr, 3},
                        {0, nullptr, 0},
                        {1, "Increase the cache size, because it is too small.", 0}};
  for (const Case& c : cases) {
    try {
      Init(dir.Path(), c.size);
      EXPECT_EQ(c.failure, nullptr) << c.size;
    } catch (const NalimovException& e) {
      ASSERT_NE(c.failure, nullptr) << c.size;
      EXPECT_EQ(e.What(), c.failure);
    }
    EXPECT_EQ(ChunkCacheBucketCount(), c.buckets) << c.size;
    EXPECT_TRUE(IsTableRegistered(KQK, 0));
    EXPECT_EQ(Entry(KQK, 0, 0) == TABLE_VALUE_UNREADABLE, c.buckets == 0) << c.size;
  }
  // Init with no table found throws rather than returning quietly. That is the difference from the
  // CacheSizes cases, which all had kqk.nbw.
  tb_test::ScratchDir empty;
  try {
    Init(empty.Path(), MEGABYTE);
    ADD_FAILURE() << "no table, no exception";
  } catch (const NalimovException& e) {
    EXPECT_EQ(e.What(), "Could not open tablebases. Is the path correct?");
  }
}

// A cache that cannot be allocated leaves the previous one working. The
// child process limits its address space so that the allocation fails.
TEST(NalimovInit, FailedCacheAllocationKeepsThePreviousCache) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
  tb_test::ScratchDir dir;
  const std::vector<int8_t> data = KqkTable(0, 2);
  ASSERT_TRUE(tb_test::WritePlainTable(dir.File("kqk.nbw"), data));
  // The first Init builds two buckets, and the child then checks that a failed larger Init keeps
  // them.
  Init(dir.Path(), 2 * BUCKET_SIZE);
  // Flushing before fork keeps output already buffered in the parent from being written a second
  // time by the child.
  std::cout.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    long pages = 0;
    // The first field of /proc/self/statm is the process's total size in pages. Adding 64 MiB to
    // it leaves room for ordinary work, but not for a 2000000000-byte cache.
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t{64} << 20);
    const rlimit address_space{limit, limit};
    setrlimit(RLIMIT_AS, &address_space);
    bool reported = false;
    try {
      Init(dir.Path(), 2000000000);
    } catch (const NalimovException& e) {
      reported = e.What().find("Could not allocate 2000000000 bytes") == 0;
    }
    const bool kept = ChunkCacheBucketCount() == 2 && IsTableRegistered(KQK, 0) &&
                      Entry(KQK, 0, 9000) == (data[9000] == 0 ? 0 : 32640 + data[9000]);
    // _exit ends the child without running the copied test framework's exit handlers. The parent
    // sees 0 only when the failure was reported and the old two-bucket cache still reads entry
    // 9000 correctly.
    _exit(reported && kept ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#endif
}

class ChunkCacheTest : public testing::TestWithParam<bool> {};

// One bucket: another chunk evicts, the same chunk is served from memory;
// the short last chunk reads too.
TEST_P(ChunkCacheTest, ReadsChunksOnceWhileTheyStay) {
  tb_test::ScratchDir dir;
  const std::vector<int8_t> data = KqkTable(0, 6);
  ASSERT_TRUE(GetParam() ? tb_test::WriteCompressedTable(dir.File("kqk.nbw.emd"), data)
                         : tb_test::WritePlainTable(dir.File("kqk.nbw"), data));
  // With exactly one bucket, each chunk change costs one read, so the read counter shows every
  // eviction.
  Init(dir.Path(), BUCKET_SIZE);
  auto value = [&](uint64_t i) { return data[i] == 0 ? 0 : 32640 + data[i]; };
  // Entries 0 and 8191 share a chunk, so together they cost one read. Each of the three rounds
  // then alternates chunks 8192 and 0, costing two reads, which brings the total to 1 + 6 = 7.
  const uint64_t start = ChunkReadCount();
  EXPECT_EQ(Entry(KQK, 0, 0), value(0));
  EXPECT_EQ(Entry(KQK, 0, 8191), value(8191));
  EXPECT_EQ(ChunkReadCount() - start, 1u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Entry(KQK, 0, 8192), value(8192));
    EXPECT_EQ(Entry(KQK, 0, 0), value(0));
  }
  EXPECT_EQ(ChunkReadCount() - start, 7u);
  const uint64_t last = data.size() - 1;
  EXPECT_EQ(Entry(KQK, 0, last), value(last));
  // Asking for one entry past the end answers unreadable but keeps the table registered, unlike an
  // I/O failure.
  EXPECT_EQ(Entry(KQK, 0, data.size()), TABLE_VALUE_UNREADABLE);  // past the table
  EXPECT_TRUE(IsTableRegistered(KQK, 0));

  // Many buckets: a sweep over every entry matches the data, twice.
  Init(dir.Path(), 2 * BUCKET_SIZE + 100);
  for (int pass = 0; pass < 2; ++pass)
    for (uint64_t i = 0; i < data.size(); i += 37) ASSERT_EQ(Entry(KQK, 0, i), value(i)) << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, ChunkCacheTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) {
                           return p.param ? "Compressed" : "Plain";
                         });

TEST(ChunkCache, StoredBytesBecomeTableValues) {
  tb_test::ScratchDir dir;
  std::vector<int8_t> data = KqkTable(0, 1);
  // Each pair shows how a stored byte b maps to a table value. Positive b gives 32640 + b (126 ->
  // 32766), negative b gives b - 32640 (-128 -> -32768), and 0 stays 0.
  const int8_t bytes[] = {126, 1, -1, -128, 127, 0};
  const int values[] = {32766, 32641, -32641, -32768, 32767, 0};
  for (int i = 0; i < 6; ++i) data[size_t(100 + i)] = bytes[i];
  ASSERT_TRUE(tb_test::WritePlainTable(dir.File("kqk.nbw"), data));
  Init(dir.Path(), MEGABYTE);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Entry(KQK, 0, uint64_t(100 + i)), values[i]) << int(bytes[i]);
  // The expected scores follow 2v - 32767 for positive values (32641 -> 32515) and 2v + 32765 for
  // negative ones (-32641 -> -32517, -32768 -> -32771).
  EXPECT_EQ(ScoreOfTableValue(32766), 32765);
  EXPECT_EQ(ScoreOfTableValue(32641), 32515);
  EXPECT_EQ(ScoreOfTableValue(-32641), -32517);
  EXPECT_EQ(ScoreOfTableValue(-32768), -32771);
  EXPECT_EQ(ScoreOfTableValue(-32639), -32513);
}

// A file that fails after registration unregisters its table.
TEST(ChunkCache, UnreadableFilesUnregisterTheirTable) {
  tb_test::ScratchDir dir;
  ASSERT_TRUE(tb_test::WritePlainTable(dir.File("kqk.nbw"), KqkTable(0, 1)));
  ASSERT_TRUE(tb_test::WritePlainTable(dir.File("kqk.nbb"), KqkTable(1, 1)));
  Init(dir.Path(), MEGABYTE);
  // The file is removed after Init registered it, so the next read fails, and that failure alone
  // must clear the registration.
  std::filesystem::remove(dir.File("kqk.nbw"));
  EXPECT_EQ(Entry(KQK, 0, 5), TABLE_VALUE_UNREADABLE);
  EXPECT_FALSE(IsTableRegistered(KQK, 0));

  // Cut short after registration: the missing middle chunk is no data.
  std::filesystem::resize_file(dir.File("kqk.nbb"), 10000);
  EXPECT_NE(Entry(KQK, 1, 5), TABLE_VALUE_UNREADABLE);
  EXPECT_EQ(Entry(KQK, 1, 9000), TABLE_VALUE_UNREADABLE);
  EXPECT_FALSE(IsTableRegistered(KQK, 1));
}

// A FIFO put in place of a registered file makes its table unreadable
// instead of blocking the probe (the child is ended by an alarm if it does).
TEST(ChunkCache, AFifoInPlaceOfARegisteredFileIsUnreadable) {
  tb_test::ScratchDir dir;
  ASSERT_TRUE(tb_test::WritePlainTable(dir.File("kqk.nbw"), KqkTable(0, 1)));
  const ChildResult child = RunInChild([&] {
    alarm(20);
    Init(dir.Path(), MEGABYTE);
    std::filesystem::remove(dir.File("kqk.nbw"));
    // The FIFO takes the registered plain name. The expected output "10" means the read answered
    // unreadable (1) and the table was unregistered (0).
    if (mkfifo(dir.File("kqk.nbw").c_str(), 0600) != 0) return;
    std::cout << (Entry(KQK, 0, 5) == TABLE_VALUE_UNREADABLE) << IsTableRegistered(KQK, 0);
  });
  EXPECT_TRUE(child.Exited(0)) << "status " << child.status;
  EXPECT_EQ(child.output, "10");
}

TEST(ChunkCache, KnownDamagedEntries) {
  tb_test::ScratchDir dir;
  for (int side = 0; side < 2; ++side)
    ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File(side ? "kppkp.nbb" : "kppkp.nbw"),
                                              TABLEBASE_DESCRIPTORS[KPPKP].entry_count[side]));
  Init(dir.Path(), MEGABYTE);
  // These Black-to-move indices answer TABLE_VALUE_DAMAGED even though the file holds only draws,
  // so that answer depends on the index and not on the stored byte. The same indices read 0 with
  // White to move, as does the neighbouring index 56802429.
  for (uint64_t index : {56802428u, 56811076u, 56849992u, 56858640u, 59592489u, 67775659u, 71071628u}) {
    EXPECT_EQ(Entry(KPPKP, 1, index), TABLE_VALUE_DAMAGED);
    EXPECT_EQ(Entry(KPPKP, 0, index), 0);
  }
  EXPECT_EQ(Entry(KPPKP, 1, 56802429), 0);
  // With no cache bucket, the listed index answers unreadable rather than damaged.
  Init(dir.Path(), 0);
  EXPECT_EQ(Entry(KPPKP, 1, 56802428), TABLE_VALUE_UNREADABLE);
}

// A legal kqk position and its entry index with White to move.
uint64_t KqkIndex(const Board& board) {
  // Builds the index tables before computing the index, so the position can be turned into an
  // index even before any Init has run.
  BuildIndexTables();
  return tb_test::IndexOf(KQK, 0, board);
}

TEST(NalimovProbe, MaterialAndOrientation) {
  tb_test::ScratchDir dir;
  std::vector<int8_t> white = KqkTable(0, 0), black = KqkTable(1, 0);
  Board board;
  ASSERT_TRUE(SetBoard(board, "Kc3 Qd5 ka1", WHITE));
  // Byte 120 becomes the table value 32760 and the score 2 * 32760 - 32767, which is 32513 + 2 *
  // 120.
  white[KqkIndex(board)] = 120;  // mate in 7
  ASSERT_TRUE(tb_test::WritePlainTable(dir.File("kqk.nbw"), white));
  Init(dir.Path(), MEGABYTE);
  int score = 7;
  EXPECT_TRUE(Probe(board, &score));
  EXPECT_EQ(score, 32513 + 2 * 120);

  // The same position with colours exchanged reads the same entry.
  Board reversed;
  // Colours are exchanged and ranks mirrored (c3 -> c6, d5 -> d4, a1 -> a8) with Black to move.
  // The queen's side is then the one to move, so the probe reads kqk.nbw.
  ASSERT_TRUE(SetBoard(reversed, "kc6 qd4 Ka8", BLACK));
  score = 7;
  EXPECT_TRUE(Probe(reversed, &score));
  EXPECT_EQ(score, 32513 + 2 * 120);
  // No kqk.nbb: the queen's side not to move has no table.
  ASSERT_TRUE(SetBoard(reversed, "kc6 qd4 Ka8", WHITE));
  score = 7;
  // A failed probe must leave the score as it was.
  EXPECT_FALSE(Probe(reversed, &score));
  EXPECT_EQ(score, 7);

  // No file written here covers any of these piece sets, so each probe must fail.
  const char* unanswered[] = {"Ke1 ke8", "Ke1 Nb1 Nc1 Nd1 Nf1 ke8", "Ke1 Pa2 Pb2 Pc2 Pd2 ke8",
                              "Ke1 Rh1 ke8 rh8"};
  for (const char* men : unanswered) {
    ASSERT_TRUE(SetBoard(board, men, WHITE)) << men;
    EXPECT_FALSE(Probe(board, &score)) << men;
  }
}

// Probes before any opening answer 0; run in a fresh process.
TEST(TablebaseFrontEndDeathTest, NothingLoadedAnswersZero) {
  // The threadsafe style runs the death-test body in a freshly started test binary, so no table
  // opened by earlier tests is loaded there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Board board;
        SetBoard(board, "Kc3 Qd5 ka1", WHITE);
        int score = 99;
        const bool zero = OrvexTablebases::ProbeTablebases(board, score) == 0 && score == 99;
        const bool distant = OrvexTablebases::IsTablebaseMateDistant(board);
        bool failed_open = false;
        try {
          OrvexTablebases::InitNalimovTablebases("/nonexistent-orvex-dir", 1 << 20);
        } catch (const OrvexTablebases::TB_Exception& e) {
          failed_open = e.What() ==
                        "Could not initialize Nalimov tablebases.\nReason: Could not open tablebases. Is the "
                        "path correct?";
        }
        const bool still_zero = OrvexTablebases::ProbeTablebases(board, score) == 0;
        std::exit(zero && !distant && failed_open && still_zero ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(TablebaseFrontEnd, AnswersScoresAndRights) {
  tb_test::ScratchDir dir;
  std::vector<int8_t> white = KqkTable(0, 0);
  Board win, loss, near_mate, unreadable, castling, en_passant, plain_kpkp;
  ASSERT_TRUE(SetBoard(win, "Kc3 Qd5 ka1", WHITE));
  ASSERT_TRUE(SetBoard(loss, "Kc3 Qd5 kh8", WHITE));
  ASSERT_TRUE(SetBoard(near_mate, "Kc3 Qd4 kh7", WHITE));
  ASSERT_TRUE(SetBoard(unreadable, "Kc3 Qd3 kh8", WHITE));
  white[KqkIndex(win)] = 100;
  // Byte -128 becomes the value -32768, whose raw score would be -32771. The front end instead
  // answers -32766.
  white[KqkIndex(loss)] = -128;  // deepest loss, kept inside the search's bounds
  white[KqkIndex(near_mate)] = 126;
  // Byte 127 becomes the value 32767, which the front end answers with code 2 and leaves the score
  // untouched.
  white[KqkIndex(unreadable)] = 127;
  ASSERT_TRUE(tb_test::WritePlainTable(dir.File("kqk.nbw"), white));
  // The all-draw krk and kpkp tables let the castling and en-passant boards have a table, so only
  // their rights decide the answer.
  ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File("krk.nbw"), TABLEBASE_DESCRIPTORS[KRK].entry_count[0]));
  for (int side = 0; side < 2; ++side)
    ASSERT_TRUE(tb_test::WriteSparseDrawTable(dir.File(side ? "kpkp.nbb" : "kpkp.nbw"),
                                              TABLEBASE_DESCRIPTORS[6].entry_count[side]));
  OrvexTablebases::InitNalimovTablebases(dir.Path(), MEGABYTE);

  struct Case {
    const Board* board;
    int answer, score;
  };
  // Code 1 comes with a score: byte 100 gives 32740 and then 2 * 32740 - 32767 = 32713, while byte
  // 126 gives 32765. Code 2 keeps the old score of 4.
  const Case cases[] = {
      {&win, 1, 32513 + 200}, {&loss, 1, -32766}, {&near_mate, 1, 32765}, {&unreadable, 2, 0}};
  for (const Case& c : cases) {
    int score = 4;
    EXPECT_EQ(OrvexTablebases::ProbeTablebases(*c.board, score), c.answer);
    EXPECT_EQ(score, c.answer == 1 ? c.score : 4);
  }
  // Of these three boards only the win with byte 100 counts as distant from mate, while the near
  // mate and the unreadable entry do not.
  EXPECT_FALSE(OrvexTablebases::IsTablebaseMateDistant(near_mate));
  EXPECT_TRUE(OrvexTablebases::IsTablebaseMateDistant(win));
  EXPECT_FALSE(OrvexTablebases::IsTablebaseMateDistant(unreadable));

  // Castling or en-passant rights are never in a table.
  int8_t squares[64];
  tb_test::PlaceMen("Ke1 Rh1 ke8", squares);
  ASSERT_TRUE(SetBoard(castling, squares, WHITE, 0, CAN_CASTLE_WHITE_SHORT));
  int score = 4;
  // With the castling right the answer is 2, and the same men without it answer 1, so the right
  // alone decides.
  EXPECT_EQ(OrvexTablebases::ProbeTablebases(castling, score), 2);
  ASSERT_TRUE(SetBoard(castling, squares, WHITE));
  EXPECT_EQ(OrvexTablebases::ProbeTablebases(castling, score), 1);
  tb_test::PlaceMen("Kc1 Pe5 kc8 pd5", squares);
  // The en-passant square d6 gives 2. Without it, the all-draw kpkp table answers 1 with score 0.
  ASSERT_TRUE(SetBoard(en_passant, squares, WHITE, tb_test::Sq("d6")));
  EXPECT_EQ(OrvexTablebases::ProbeTablebases(en_passant, score), 2);
  ASSERT_TRUE(SetBoard(plain_kpkp, squares, WHITE));
  EXPECT_EQ(OrvexTablebases::ProbeTablebases(plain_kpkp, score), 1);
  EXPECT_EQ(score, 0);

  // A failed re-opening leaves the tablebases loaded with nothing registered.
  tb_test::ScratchDir empty;
  EXPECT_THROW(OrvexTablebases::InitNalimovTablebases(empty.Path(), MEGABYTE), OrvexTablebases::TB_Exception);
  // After the failed re-open, the position that answered 1 now answers 2.
  EXPECT_EQ(OrvexTablebases::ProbeTablebases(win, score), 2);
  // Opening with no cache succeeds, but nothing can be read.
  OrvexTablebases::InitNalimovTablebases(dir.Path(), 0);
  EXPECT_EQ(OrvexTablebases::ProbeTablebases(win, score), 2);
}

// Random and damaged files under every name: each is refused or probes
// without reading out of bounds.
TEST(NalimovFuzz, DamagedFilesNeverCrashTheProbes) {
  // The fixed seed makes every round's damage the same on each run.
  std::mt19937 random(99);
  const std::vector<int8_t> kqk = KqkTable(0, 8);
  const std::vector<uint8_t> good = tb_test::CompressTable(kqk);
  const char* names[] = {"kqk.nbw", "kqk.nbw.emd", "kqk_nbw.emd", "kqk_nbw_emd", "kqknbw.emd"};
  std::vector<Board> boards;
  for (const char* men : {"Kc3 Qd5 ka1", "Ka1 Qh7 kd4", "Kh5 Qa2 kf8", "Ke4 Qd5 kh8"}) {
    boards.emplace_back();
    ASSERT_TRUE(SetBoard(boards.back(), men, WHITE));
  }
  int refused = 0, probed = 0;
  // round % 6 picks the damage and round % 5 picks the name. Because 6 and 5 share no factor, each
  // of the 30 pairs occurs four times in 120 rounds.
  for (int round = 0; round < 120; ++round) {
    tb_test::ScratchDir dir;
    std::vector<uint8_t> file = good;
    switch (round % 6) {
      case 0:
        // Replaces the file with up to 39999 random bytes.
        file.assign(random() % 40000, 0);
        for (auto& b : file) b = uint8_t(random());
        break;
      case 1:
        // Flips 20 random bits anywhere in the file, header included.
        for (int i = 0; i < 20; ++i) file[random() % file.size()] ^= uint8_t(1u << (random() % 8));
        break;
      case 2:
        // Cuts the file to a random length shorter than the whole.
        file.resize(random() % file.size());
        break;
      case 3:  // header fields out of all proportion, sealed again
        // Overwrites two 32-bit header fields with random values and then reseals the header, so
        // the header checks pass and the later size and block checks must catch the damage.
        for (int at : {64, 72}) tb_test::PutBigEndian32(file, size_t(at), uint32_t(random()));
        tb_test::ResealHeader(file);
        break;
      case 4:  // damaged blocks behind a sound header
        // Leaves the front half intact and scatters random bytes over the back half at gaps of 1
        // to 50.
        for (size_t i = file.size() / 2; i < file.size(); i += 1 + random() % 50) file[i] = uint8_t(random());
        break;
      default:
        // Appends 1000 zero bytes, so the file is longer than its contents call for.
        file.insert(file.end(), 1000, 0);
        break;  // wrong size
    }
    const std::string name = names[round % 5];
    ASSERT_TRUE(tb_test::WriteBytes(dir.File(name), file.data(), file.size()));
    // The sound krk file gives Init a table to open even when the damaged kqk file is refused, so
    // Init does not throw.
    ASSERT_TRUE(
        tb_test::WriteSparseDrawTable(dir.File("krk.nbw"), TABLEBASE_DESCRIPTORS[KRK].entry_count[0]));
    // Captures the report lines so the refusals are kept out of the test output.
    Captured([&] { Init(dir.Path(), 2 * BUCKET_SIZE); });
    if (!IsTableRegistered(KQK, 0)) {
      ++refused;
      continue;
    }
    for (const Board& board : boards) {
      int score = 0;
      if (Probe(board, &score)) ++probed;
    }
    // Reads every 4099th entry so that the reads cross many chunks of a file that may have been
    // accepted. Any answer is allowed, as long as the read does not crash.
    for (uint64_t i = 0; i < kqk.size(); i += 4099) Entry(KQK, 0, i);
  }
  // Since most damage kinds should be refused, more than 50 refusals are expected, and at least
  // one accepted file must answer a probe.
  EXPECT_GT(refused, 50);
  EXPECT_GT(probed, 0);
}

}  // namespace
