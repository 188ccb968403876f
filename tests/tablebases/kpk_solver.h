// Test tool: an exact retrograde solver for king and one White man against
// king (queen, rook, or pawn with its promotions), giving every legal position
// its distance to mate in moves. Its results are what the test tables hold.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tb_test {

class KingManKingSolver {
 public:
  static constexpr int PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5;

  // Solves the ending with White's `type`; a pawn ending needs the queen and
  // rook endings for its promotions.
  explicit KingManKingSolver(int type, const KingManKingSolver* queen = nullptr,
                             const KingManKingSolver* rook = nullptr)
      : type_(type), queen_(queen), rook_(rook), win_(kPositions, 0), loss_(kPositions, -1) {
    Solve();
  }

  static int Index(int wk, int man, int bk) { return (wk * 64 + man) * 64 + bk; }

  bool Legal(int wk, int man, int bk, int side) const {
    if (wk == man || wk == bk || man == bk || Distance(wk, bk) < 2) return false;
    if (type_ == PAWN && (man < 8 || man > 55)) return false;
    return side == 1 || !Attacks(man, bk, wk, -1);
  }
  // White to move: moves to mate, 0 when it does not win.
  int WhiteWinsIn(int wk, int man, int bk) const { return win_[size_t(Index(wk, man, bk))]; }
  // Black to move: moves until mated (0 = mated now), -1 when not lost.
  int BlackLosesIn(int wk, int man, int bk) const { return loss_[size_t(Index(wk, man, bk))]; }

 private:
  static constexpr int kPositions = 64 * 64 * 64;

  static int Distance(int a, int b) {
    return std::max(std::abs((a & 7) - (b & 7)), std::abs((a >> 3) - (b >> 3)));
  }

  // Whether White's man on `from` attacks `target`, with the White king on
  // `wk` and an optional extra blocker.
  bool Attacks(int from, int target, int wk, int blocker) const {
    if (type_ == PAWN)
      return ((from & 7) > 0 && from + 7 == target) || ((from & 7) < 7 && from + 9 == target);
    if (type_ == KNIGHT) {
      const int df = (from & 7) - (target & 7), dr = (from >> 3) - (target >> 3);
      return df * df + dr * dr == 5;
    }
    const int df = (target & 7) - (from & 7), dr = (target >> 3) - (from >> 3);
    const bool straight = df == 0 || dr == 0, diagonal = std::abs(df) == std::abs(dr);
    if (from == target || !((straight && type_ != BISHOP) || (diagonal && type_ != ROOK))) return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int s = from + sf + 8 * sr; s != target; s += sf + 8 * sr)
      if (s == wk || s == blocker) return false;
    return true;
  }

  template <typename Visit>
  static void KingSteps(int from, Visit visit) {
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = (from & 7) + df, r = (from >> 3) + dr;
        if ((df || dr) && f >= 0 && f < 8 && r >= 0 && r < 8) visit(r * 8 + f);
      }
  }

  // Black's legal replies; a capture of the man ends in a draw.
  template <typename Visit>
  void BlackMoves(int wk, int man, int bk, Visit visit) const {
    KingSteps(bk, [&](int to) {
      if (Distance(to, wk) < 2) return;
      if (to == man) {
        visit(-1, -1, -1);  // captures: a bare-kings draw
        return;
      }
      if (!Attacks(man, to, wk, -1)) visit(wk, man, to);
    });
  }

  // White's moves as (Black-to-move successor, ending: 0 same, 5 queen, 4 rook, 1 drawn piece ending).
  template <typename Visit>
  void WhiteMoves(int wk, int man, int bk, Visit visit) const {
    KingSteps(wk, [&](int to) {
      if (to != man && Distance(to, bk) >= 2) visit(to, man, bk, 0);
    });
    if (type_ == PAWN) {
      const int one = man + 8;
      if (one == wk || one == bk) return;
      if (one >= 56) {
        visit(wk, one, bk, QUEEN);
        visit(wk, one, bk, ROOK);
        visit(wk, one, bk, 1);
        return;
      }
      visit(wk, one, bk, 0);
      if (man < 16 && man + 16 != wk && man + 16 != bk) visit(wk, man + 16, bk, 0);
      return;
    }
    for (int to = 0; to < 64; ++to)
      if (to != wk && to != bk && to != man && Attacks(man, to, wk, bk)) visit(wk, to, bk, 0);
  }

  int LossAfter(int wk, int man, int bk, int ending) const {
    if (ending == 0) return loss_[size_t(Index(wk, man, bk))];
    if (ending == QUEEN) return queen_->BlackLosesIn(wk, man, bk);
    if (ending == ROOK) return rook_->BlackLosesIn(wk, man, bk);
    return -1;
  }

  bool BlackInCheck(int wk, int man, int bk) const { return Attacks(man, bk, wk, -1); }

  void Solve() {
    for (int wk = 0; wk < 64; ++wk)
      for (int man = 0; man < 64; ++man)
        for (int bk = 0; bk < 64; ++bk) {
          if (!Legal(wk, man, bk, 1)) continue;
          bool any = false;
          BlackMoves(wk, man, bk, [&](int, int, int) { any = true; });
          if (!any && BlackInCheck(wk, man, bk)) loss_[size_t(Index(wk, man, bk))] = 0;
        }
    for (int n = 1;; ++n) {
      bool changed = false;
      for (int wk = 0; wk < 64; ++wk)
        for (int man = 0; man < 64; ++man)
          for (int bk = 0; bk < 64; ++bk) {
            int16_t& win = win_[size_t(Index(wk, man, bk))];
            if (win != 0 || !Legal(wk, man, bk, 0)) continue;
            bool mates = false;
            WhiteMoves(wk, man, bk, [&](int a, int b, int c, int ending) {
              mates = mates || LossAfter(a, b, c, ending) == n - 1;
            });
            if (mates) {
              win = int16_t(n);
              changed = true;
            }
          }
      for (int wk = 0; wk < 64; ++wk)
        for (int man = 0; man < 64; ++man)
          for (int bk = 0; bk < 64; ++bk) {
            int16_t& loss = loss_[size_t(Index(wk, man, bk))];
            if (loss != -1 || !Legal(wk, man, bk, 1)) continue;
            bool any = false, escapes = false;
            int longest = 0;
            BlackMoves(wk, man, bk, [&](int a, int b, int c) {
              any = true;
              const int w = a < 0 ? 0 : win_[size_t(Index(a, b, c))];
              if (w == 0) escapes = true;
              longest = std::max(longest, w);
            });
            if (any && !escapes && longest == n) {
              loss = int16_t(n);
              changed = true;
            }
          }
      if (!changed && n > 2) break;
    }
  }

  int type_;
  const KingManKingSolver* queen_;
  const KingManKingSolver* rook_;
  std::vector<int16_t> win_;
  std::vector<int16_t> loss_;
};

}  // namespace tb_test
