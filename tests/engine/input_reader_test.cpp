// The input reader on pipes: lines however their bytes arrive, the line-length
// limit and the dropping of longer lines, and memory that stays bounded
// whatever the input is.
#include "engine/input_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "common/allocation_counter.h"
#include "common/input_pipe.h"

namespace {

constexpr std::size_t LIMIT = InputReader::MAX_LINE_LENGTH;

// A line of the length whose bytes tell where they are in it.
std::string LongLine(std::size_t length) {
  std::string line(length, ' ');
  for (std::size_t i = 0; i < length; ++i) line[i] = static_cast<char>('a' + i % 26);
  return line;
}

// What a dropped line reads as in the lists below.
std::string Dropped(const std::string& start) { return "<dropped " + start + ">"; }

// A pipe into a reader, with room for every case here, so the test can write
// a piece and read what it completed without a second thread.
class FedReader {
 public:
  FedReader() { room_ = pipe_.Widen(1 << 20) >= static_cast<int>(4 * LIMIT); }
  bool Ok() const { return pipe_.Ok() && room_; }
  void Write(const std::string& text) { pipe_.Write(text); }
  void Close() { pipe_.Close(); }
  InputReader& Reader() { return pipe_.Reader(); }

  // One ReadLine, a dropped line in its list form.
  std::string Next() {
    const std::string line = Reader().ReadLine();
    return Reader().LineWasDropped() ? Dropped(Reader().DroppedLineStart()) : line;
  }
  // Every line the reader has whole right now.
  void TakeAvailable(std::vector<std::string>& lines) {
    while (Reader().IsLineAvailable() && !Reader().AtEnd()) lines.push_back(Next());
  }
  // Every line up to the end of the input.
  void TakeRest(std::vector<std::string>& lines) {
    for (;;) {
      std::string line = Next();
      if (line == "quit" && Reader().AtEnd()) return;
      lines.push_back(std::move(line));
    }
  }

 private:
  InputPipe pipe_;
  bool room_ = false;
};

TEST(InputReader, LinesHoweverTheyArriveAndTheLengthLimit) {
  const std::string at_limit = LongLine(LIMIT);
  const std::string over = LongLine(LIMIT + 1);
  const std::string start = LongLine(InputReader::DROPPED_START_LENGTH);
  struct Case {
    const char* name;
    std::vector<std::string> writes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"split over many writes",
       {"ne", "w\nfo", "r", "ce\r", "\n", "\n", "po", "st\n"},
       {"new", "force\r", "", "post"}},
      {"last line without line feed", {"new\nfor", "ce"}, {"new", "force"}},
      {"line at the limit is kept", {at_limit + "\n", "go\n"}, {at_limit, "go"}},
      {"line at the limit in pieces",
       {at_limit.substr(0, 5000), at_limit.substr(5000), "\ngo\n"},
       {at_limit, "go"}},
      {"last line at the limit without line feed", {at_limit}, {at_limit}},
      {"one byte over is dropped", {"new\n" + over + "\ngo\n"}, {"new", Dropped(start), "go"}},
      {"line feed of a dropped line comes later", {over, "xyz", "\ngo\n"}, {Dropped(start), "go"}},
      {"dropped line in many pieces",
       {over.substr(0, 40000), over.substr(40000), "xyz\ngo"},
       {Dropped(start), "go"}},
      {"line feed right after the limit", {over, "\n", "go\n"}, {Dropped(start), "go"}},
      {"dropped last line", {"new\n" + over}, {"new", Dropped(start)}},
      {"two dropped lines in a row",
       {over + "\n" + over + "\n\ngo\n"},
       {Dropped(start), Dropped(start), "", "go"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FedReader fed;
    ASSERT_TRUE(fed.Ok());
    // Each piece is taken in before the next is written, so the reader sees
    // the pieces apart.
    std::vector<std::string> lines;
    for (const std::string& piece : c.writes) {
      fed.Write(piece);
      fed.TakeAvailable(lines);
    }
    fed.Close();
    fed.TakeRest(lines);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(InputReader, PollSeesALineTooLongOnceAndNotItsRest) {
  FedReader fed;
  ASSERT_TRUE(fed.Ok());
  InputReader& reader = fed.Reader();
  fed.Write(LongLine(LIMIT));
  EXPECT_FALSE(reader.IsLineAvailable());  // still a line that may be kept
  fed.Write("x");
  EXPECT_TRUE(reader.IsLineAvailable());  // known to be too long
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_TRUE(reader.LineWasDropped());
  fed.Write(LongLine(3 * LIMIT));
  EXPECT_FALSE(reader.IsLineAvailable());  // the rest of it is no new line
  EXPECT_FALSE(reader.IsLineAvailable());
  EXPECT_FALSE(reader.IsLineAvailable());
  fed.Write("abc\ngo");
  EXPECT_FALSE(reader.IsLineAvailable());
  fed.Write("\n");
  EXPECT_TRUE(reader.IsLineAvailable());
  EXPECT_EQ(reader.ReadLine(), "go");
  EXPECT_FALSE(reader.LineWasDropped());
}

// Before the limit, every read searched the whole buffer again and a line
// was kept however long: a 32 MB line took seconds and hundreds of MB.
TEST(InputReader, HugeLineIsDroppedOnceInBoundedMemory) {
  constexpr std::size_t HUGE_LINE = std::size_t{32} << 20;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string piece = LongLine(LIMIT);
  InputReader reader(ends[0]);
  largest_allocation = 0;
  std::thread writer([&] {
    for (std::size_t sent = 0; sent < HUGE_LINE; sent += piece.size())
      if (write(ends[1], piece.data(), piece.size()) < 0) break;
    [[maybe_unused]] const ssize_t n = write(ends[1], "\ngo\n", 4);
    close(ends[1]);
  });
  const std::string first = reader.ReadLine();
  EXPECT_TRUE(first.empty()) << first.size() << " bytes kept";
  EXPECT_TRUE(reader.LineWasDropped());
  EXPECT_EQ(reader.DroppedLineStart(), piece.substr(0, InputReader::DROPPED_START_LENGTH));
  EXPECT_EQ(reader.ReadLine(), "go");
  EXPECT_FALSE(reader.LineWasDropped());
  EXPECT_EQ(reader.ReadLine(), "quit");
  EXPECT_TRUE(reader.AtEnd());
  writer.join();
  close(ends[0]);
  EXPECT_LT(largest_allocation.load(), 4 * LIMIT);
}

// An input that never sends a line feed is read for ever, but reported once
// and never held in memory; a poll returns after a bounded amount of it.
TEST(InputReader, EndlessLineIsReportedOnceAndNotKept) {
  const int zero = open("/dev/zero", O_RDONLY);
  ASSERT_GE(zero, 0);
  {
    InputReader reader(zero);
    largest_allocation = 0;
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.LineWasDropped());
    EXPECT_EQ(reader.DroppedLineStart(), std::string(InputReader::DROPPED_START_LENGTH, '\0'));
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(reader.IsLineAvailable());
    EXPECT_LT(largest_allocation.load(), 4 * LIMIT);
  }
  close(zero);
}

}  // namespace
