// Bitbase generation: every position a file describes is set up, the
// tablebases give its value, and the sign is stored as a 2-bit entry.
#include "bitbases/bitbase_generator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bitbases/bitbases.h"
#include "core/board.h"
#include "tablebases/tablebase_probe.h"
#include "util/atomic_file.h"
#include "util/output_log.h"

namespace OrvexGenerator {

namespace {

using OrvexBitbases::RAMMED_PAWN_BLOCK;
using OrvexBitbases::RAMMED_PAWN_KING_ROW;
using OrvexBitbases::RAMMED_PAWN_ROW;
using OrvexBitbases::TWO_PAWNS_BLOCK;
using OrvexBitbases::TWO_PAWNS_KING_ROW;
using OrvexBitbases::TWO_PAWNS_ROW;

constexpr int FIRST_PAWN_SQUARE = 8;  // a2
constexpr int LAST_PAWN_SQUARE = 55;  // h7
constexpr int E1 = 4, D2 = 11, E2 = 12, E7 = 52, E8 = 60;

constexpr int ENTRY_WIN = 3;
constexpr int ENTRY_LOSS = 1;
constexpr int ENTRY_DRAW = 0;

// The output file under construction. Entries collect in memory (a file is
// at most 2 MB); the file itself is created exclusively under a fresh
// temporary name beside the target (so no symbolic link is followed and no
// existing file is touched) and renamed over the target by Commit only once
// every byte is written and on disk. A writable mapping is not used: a full
// disk would make a store into it fault instead of failing a write. Any
// failure, or destroying an uncommitted file, removes the temporary file.
class BitbaseFileUnderConstruction {
 public:
  BitbaseFileUnderConstruction(const std::string& target_path, std::size_t file_size)
      : target(target_path), data(file_size, 0) {
    // The file names are short and fixed, so the suffix keeps them within
    // a folder's limit on the length of a name. The name is noted for the
    // signal handlers, which remove the file when a signal ends the run.
    std::string name = target + ".part-XXXXXX";
    descriptor = OrvexUtils::CreateNotedTemporaryFile(name);
    if (descriptor < 0) throw GenerationFailed(TEXT_IO_ERROR);
    temporary = name;
    if (fchmod(descriptor, 0644) != 0) Fail();
  }
  BitbaseFileUnderConstruction(const BitbaseFileUnderConstruction&) = delete;
  BitbaseFileUnderConstruction& operator=(const BitbaseFileUnderConstruction&) = delete;
  ~BitbaseFileUnderConstruction() { Discard(); }

  // The buffer starts as zeros, so entries are only ever ORed in.
  void AddEntry(int offset, int shift, int entry) { data[offset] |= std::uint8_t(entry << shift); }

  // Writes everything to disk, then gives the file its real name.
  void Commit() {
    if (!WriteAll() || fsync(descriptor) != 0) Fail();
    const int closed = close(descriptor);
    descriptor = -1;
    if (closed != 0 || std::rename(temporary.c_str(), target.c_str()) != 0) Fail();
    temporary.clear();
    OrvexUtils::ForgetTemporaryFile();
  }

 private:
  // Retries short writes and interrupted calls; a full disk or the file-size
  // limit ends it with an error.
  bool WriteAll() {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t written = write(descriptor, data.data() + done, data.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      done += std::size_t(written);
    }
    return true;
  }

  [[noreturn]] void Fail() {
    Discard();
    throw GenerationFailed(TEXT_IO_ERROR);
  }

  void Discard() {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
    if (!temporary.empty()) {
      unlink(temporary.c_str());
      OrvexUtils::ForgetTemporaryFile();
    }
    temporary.clear();
  }

  std::string target;
  std::string temporary;
  std::vector<std::uint8_t> data;
  int descriptor = -1;
};

// Entry from the sign of a score seen by the side that the file counts as
// winning with 3.
int EntryOfScore(int score) {
  if (score > 0) return ENTRY_WIN;
  if (score < 0) return ENTRY_LOSS;
  return ENTRY_DRAW;
}

// The start check: the probe position with each side to move must be
// answered, else the run fails before any file is made.
void CheckTablebases(Board& board, const int* white_pawns, int white_pawn_count,
                     const std::string& not_available) {
  const int black_pawn = E7;
  for (int side = WHITE; side <= BLACK; ++side) {
    SetUpPawnEnding(board, side, E1, E8, white_pawns, white_pawn_count, &black_pawn, 1);
    int score = 0;
    const int result = OrvexTablebases::ProbeTablebases(board, score);
    if (result == 0) throw GenerationFailed(TEXT_TABLEBASES_NOT_LOADED);
    if (result != 1) throw GenerationFailed(not_available);
  }
}

// The tablebase score of a set-up position; a position they do not answer
// means the tables are damaged.
int TablebaseScore(const Board& board) {
  int score = 0;
  if (OrvexTablebases::ProbeTablebases(board, score) != 1) throw GenerationFailed(TEXT_TABLEBASE_CORRUPTION);
  return score;
}

// White to move with White's pawn on files a-d: the only orientation the
// file stores, so no square is mirrored.
void FillTwoPawnsBitbase(Board& board, BitbaseFileUnderConstruction& file) {
  for (int row = 1; row <= 6; ++row)
    for (int file_of_pawn = 0; file_of_pawn < 4; ++file_of_pawn) {
      const int white_pawn = row * 8 + file_of_pawn;
      const int block = (row - 1) * 4 + file_of_pawn;
      for (int black_pawn = FIRST_PAWN_SQUARE; black_pawn <= LAST_PAWN_SQUARE; ++black_pawn)
        for (int white_king = 0; white_king < 64; ++white_king)
          for (int black_king = 0; black_king < 64; ++black_king) {
            if (!SetUpPawnEnding(board, WHITE, white_king, black_king, &white_pawn, 1, &black_pawn, 1))
              continue;
            const int entry = EntryOfScore(TablebaseScore(board));
            const int offset = block * TWO_PAWNS_BLOCK + (black_pawn - 8) * TWO_PAWNS_ROW +
                               white_king * TWO_PAWNS_KING_ROW + (black_king & 15);
            file.AddEntry(offset, 2 * (black_king >> 4), entry);
          }
    }
}

// The position the tablebases could not answer goes to the log.
void LogCorruptedPosition(const Board& board) {
  LogOnlySection log_only;
  output_log << "Corrupted position found:\n";
  board.Print(false);
}

// White is the stronger side; its blocked pawn stands on files a-d, Black's
// pawn right in front of it. Entries are seen from White, for both sides to
// move.
void FillRammedPawnBitbase(Board& board, BitbaseFileUnderConstruction& file) {
  for (int side = WHITE; side <= BLACK; ++side)
    for (int free_pawn = FIRST_PAWN_SQUARE; free_pawn <= LAST_PAWN_SQUARE; ++free_pawn)
      for (int row = 1; row <= 5; ++row)
        for (int file_of_pawn = 0; file_of_pawn < 4; ++file_of_pawn) {
          const int rammed = row * 8 + file_of_pawn;
          const int white_pawns[2] = {free_pawn, rammed};
          const int black_pawn = rammed + 8;
          const int block = (row - 1) * 4 + file_of_pawn;
          for (int white_king = 0; white_king < 64; ++white_king)
            for (int black_king = 0; black_king < 64; ++black_king) {
              if (!SetUpPawnEnding(board, side, white_king, black_king, white_pawns, 2, &black_pawn, 1))
                continue;
              int score = 0;
              if (OrvexTablebases::ProbeTablebases(board, score) != 1) {
                LogCorruptedPosition(board);
                throw GenerationFailed(TEXT_TABLEBASE_CORRUPTION);
              }
              const int entry = EntryOfScore(side == WHITE ? score : -score);
              const int offset = block * RAMMED_PAWN_BLOCK + (free_pawn - 8) * RAMMED_PAWN_ROW +
                                 white_king * RAMMED_PAWN_KING_ROW + (black_king & 31);
              file.AddEntry(offset, 4 * (black_king >> 5) + 2 * side, entry);
            }
        }
}

}  // namespace

bool SetUpPawnEnding(Board& board, int side, int white_king, int black_king, const int* white_pawns,
                     int white_pawn_count, const int* black_pawns, int black_pawn_count) {
  int8_t squares[64] = {};
  int men = 0;
  const auto place = [&](int square, int code) {
    if (squares[square] == 0) ++men;
    squares[square] = int8_t(code);
  };
  place(white_king, KING);
  place(black_king, -KING);
  for (int i = 0; i < white_pawn_count; ++i) place(white_pawns[i], PAWN);
  for (int i = 0; i < black_pawn_count; ++i) place(black_pawns[i], -PAWN);
  if (men != 2 + white_pawn_count + black_pawn_count) return false;
  return board.SetPosition(squares, side, 0, 0);
}

void GenerateTwoPawnsBitbase(const std::string& path) {
  const auto board = std::make_unique<Board>();
  const int start_pawn = E2;
  CheckTablebases(*board, &start_pawn, 1, TEXT_KPKP_NOT_AVAILABLE);
  BitbaseFileUnderConstruction file(path, OrvexBitbases::TWO_PAWNS_BITBASE_SIZE);
  FillTwoPawnsBitbase(*board, file);
  file.Commit();
}

void GenerateRammedPawnBitbase(const std::string& path) {
  const auto board = std::make_unique<Board>();
  const int start_pawns[2] = {E2, D2};
  CheckTablebases(*board, start_pawns, 2, TEXT_KPPKP_NOT_AVAILABLE);
  BitbaseFileUnderConstruction file(path, OrvexBitbases::RAMMED_PAWN_BITBASE_SIZE);
  FillRammedPawnBitbase(*board, file);
  file.Commit();
}

}  // namespace OrvexGenerator
