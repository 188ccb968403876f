// Build-time solver for king and pawn against king. Writes the built-in
// draw table as a C++ source file, so the table is derived, not typed in.
//
// Usage: orvex_kpk_generator OUTPUT.cpp
//
// The pawn side is White. A position is (m, pawn, white king, black king)
// with m = 0 for White to move and 1 for Black to move. A pawn move to the
// last rank wins when, with a queen or with a rook there, Black can neither
// take the new piece nor is stalemated. Everything not proven won is a draw.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/geometry.h"

namespace {

constexpr int kLegalPositions = 331352;
constexpr int kDrawPositions = 108788;

enum Status : std::uint8_t { ILLEGAL, UNKNOWN, WIN, DRAW };

int Distance(int a, int b) {
  const int dr = std::abs(RankOf(a) - RankOf(b));
  const int dc = std::abs(FileOf(a) - FileOf(b));
  return dr > dc ? dr : dc;
}
int Index(int m, int pawn, int wk, int bk) { return ((m * 64 + pawn) * 64 + wk) * 64 + bk; }

bool PawnAttacks(int pawn, int s) {
  if (RankOf(s) != RankOf(pawn) + 1) return false;
  return std::abs(FileOf(s) - FileOf(pawn)) == 1;
}

bool IsLegal(int m, int pawn, int wk, int bk) {
  if (RankOf(pawn) < 1 || RankOf(pawn) > 6) return false;
  if (wk == bk || wk == pawn || bk == pawn) return false;
  if (Distance(wk, bk) <= 1) return false;
  // With White to move, Black may not stand in check.
  if (m == 0 && PawnAttacks(pawn, bk)) return false;
  return true;
}

// Whether a queen (diagonals too) or rook on `from` attacks `target`, with
// `block` the only blocking man (the white king); the black king does not
// block, since it cannot step back along the line of the check.
bool SliderAttacks(bool queen, int from, int block, int target) {
  static const int kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  const int ndirs = queen ? 8 : 4;
  for (int d = 0; d < ndirs; ++d) {
    int r = RankOf(from) + kDirs[d][0], c = FileOf(from) + kDirs[d][1];
    while (r >= 0 && r < 8 && c >= 0 && c < 8) {
      const int s = r * 8 + c;
      if (s == target) return true;
      if (s == block) break;
      r += kDirs[d][0];
      c += kDirs[d][1];
    }
  }
  return false;
}

// Promotion on `q` with the white king on wk and Black to move on bk.
bool PromotionWins(int q, int wk, int bk) {
  for (bool queen : {true, false}) {
    bool black_can_take = Distance(q, bk) == 1 && Distance(q, wk) > 1;
    if (black_can_take) continue;
    const bool in_check = SliderAttacks(queen, q, wk, bk);
    bool has_move = false;
    for (int t = 0; t < 64 && !has_move; ++t) {
      if (Distance(t, bk) != 1 || t == q) continue;
      if (Distance(t, wk) <= 1) continue;
      if (SliderAttacks(queen, q, wk, t)) continue;
      has_move = true;
    }
    if (has_move || in_check) return true;
  }
  return false;
}

Status SolveWhiteToMove(const std::vector<Status>& table, int pawn, int wk, int bk) {
  for (int t = 0; t < 64; ++t) {
    if (Distance(t, wk) != 1 || t == pawn || Distance(t, bk) <= 1) continue;
    if (table[Index(1, pawn, t, bk)] == WIN) return WIN;
  }
  const int push = pawn + 8;
  if (push == wk || push == bk) return UNKNOWN;
  if (RankOf(push) == 7) return PromotionWins(push, wk, bk) ? WIN : UNKNOWN;
  if (table[Index(1, push, wk, bk)] == WIN) return WIN;
  const int jump = pawn + 16;
  if (RankOf(pawn) == 1 && jump != wk && jump != bk && table[Index(1, jump, wk, bk)] == WIN) return WIN;
  return UNKNOWN;
}

Status SolveBlackToMove(const std::vector<Status>& table, int pawn, int wk, int bk) {
  bool has_move = false;
  for (int t = 0; t < 64; ++t) {
    if (Distance(t, bk) != 1 || Distance(t, wk) <= 1 || PawnAttacks(pawn, t)) continue;
    if (t == pawn) return DRAW;  // the pawn falls: bare kings
    has_move = true;
    if (table[Index(0, pawn, wk, t)] != WIN) return UNKNOWN;
  }
  if (!has_move) return PawnAttacks(pawn, bk) ? WIN : DRAW;
  return WIN;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  std::vector<Status> table(2 * 64 * 64 * 64, ILLEGAL);
  int legal = 0;
  for (int m = 0; m < 2; ++m)
    for (int p = 0; p < 64; ++p)
      for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk)
          if (IsLegal(m, p, wk, bk)) {
            table[Index(m, p, wk, bk)] = UNKNOWN;
            ++legal;
          }

  // Plain fixed-point iteration: cheap enough at build time and easy to trust.
  bool changed = true;
  while (changed) {
    changed = false;
    for (int m = 0; m < 2; ++m)
      for (int p = 8; p < 56; ++p)
        for (int wk = 0; wk < 64; ++wk)
          for (int bk = 0; bk < 64; ++bk) {
            Status& entry = table[Index(m, p, wk, bk)];
            if (entry != UNKNOWN) continue;
            const Status result =
                m == 0 ? SolveWhiteToMove(table, p, wk, bk) : SolveBlackToMove(table, p, wk, bk);
            if (result != UNKNOWN) {
              entry = result;
              changed = true;
            }
          }
  }

  std::vector<std::uint64_t> words(2 * 64 * 64, 0);
  int draws = 0;
  for (int i = 0; i < static_cast<int>(table.size()); ++i) {
    if (table[i] != UNKNOWN && table[i] != DRAW) continue;
    words[i / 64] |= std::uint64_t{1} << (i % 64);
    ++draws;
  }
  if (legal != kLegalPositions || draws != kDrawPositions) {
    std::fprintf(stderr, "kpk generator: %d legal positions, %d draws (expected %d and %d)\n", legal, draws,
                 kLegalPositions, kDrawPositions);
    return 1;
  }

  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::fprintf(stderr, "kpk generator: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Generated by orvex_kpk_generator at build time; do not edit.\n"
               "#include \"bitbases/single_pawn_bitbase.h\"\n\n"
               "namespace OrvexBitbases {\n\n"
               "alignas(64) const std::uint64_t single_pawn_bitbases_data[2][64][64] = {\n");
  for (int m = 0; m < 2; ++m) {
    std::fprintf(out, "  {\n");
    for (int p = 0; p < 64; ++p) {
      std::fprintf(out, "    {");
      for (int k = 0; k < 64; ++k)
        std::fprintf(out, "%s0x%016llxULL", k == 0 ? "" : (k % 4 == 0 ? ",\n     " : ", "),
                     static_cast<unsigned long long>(words[(m * 64 + p) * 64 + k]));
      std::fprintf(out, "},\n");
    }
    std::fprintf(out, "  },\n");
  }
  std::fprintf(out, "};\n\n}  // namespace OrvexBitbases\n");
  const bool ok = std::fclose(out) == 0;
  if (!ok) std::fprintf(stderr, "kpk generator: error writing %s\n", argv[1]);
  return ok ? 0 : 1;
}
