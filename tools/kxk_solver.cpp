// Exact distance to mate for KQK and KRK, by retrograde analysis.
//
// A developer instrument for tools/fifty_mate_suite.py, standalone so that it
// judges the engine without sharing any of its code. Build:
//   g++ -O2 -std=c++17 -o kxk_solver tools/kxk_solver.cpp
//
// Commands, one a line on stdin (one answer line each, flushed), or one given
// as arguments:
//   dtm FEN          plies to mate for the side to move and a word:
//                    "7 win", "-6 loss", "0 mated", "0 stalemate", "0 draw"
//   best FEN         the best move and the dtm of the position it leads to:
//                    "e7e6 5 win", or "none mated" / "none stalemate" / "none draw"
//   play FEN MOVE    the FEN after a legal move, in coordinates or SAN
//   gen SEED COUNT   a header line and COUNT positions "FEN ; mate N"
//   verify           checks every table entry against its successors
// The fifty-move counter is ignored; capturing the piece and stalemate draw.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kStrong = 0;  // side to move in a table index
constexpr int kWeak = 1;
constexpr int16_t kUnknown = -1;
constexpr int kRookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int kBishopDirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

int File(int sq) { return sq & 7; }
int Rank(int sq) { return sq >> 3; }
bool Adjacent(int a, int b) {
  return a != b && std::abs(File(a) - File(b)) <= 1 && std::abs(Rank(a) - Rank(b)) <= 1;
}

std::string SquareName(int sq) { return std::string(1, char('a' + File(sq))) + char('1' + Rank(sq)); }

// Squares a slider reaches from `from`, stopping on the first of the two blockers.
template <typename Fn>
void Slides(bool queen, int from, int block1, int block2, Fn&& fn) {
  for (int set = 0; set < 2; ++set) {
    if (set == 1 && !queen) break;
    const auto& dirs = set == 0 ? kRookDirs : kBishopDirs;
    for (const auto& d : dirs) {
      int f = File(from) + d[0], r = Rank(from) + d[1];
      while (f >= 0 && f < 8 && r >= 0 && r < 8) {
        int sq = r * 8 + f;
        fn(sq);
        if (sq == block1 || sq == block2) break;
        f += d[0];
        r += d[1];
      }
    }
  }
}

bool SliderAttacks(bool queen, int from, int target, int blocker) {
  bool hit = false;
  Slides(queen, from, target, blocker, [&](int sq) { hit = hit || sq == target; });
  return hit;
}

template <typename Fn>
void KingSteps(int from, Fn&& fn) {
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      int f = File(from) + df, r = Rank(from) + dr;
      if ((df || dr) && f >= 0 && f < 8 && r >= 0 && r < 8) fn(r * 8 + f);
    }
}

int Index(int sk, int piece, int wk) { return (sk << 12) | (piece << 6) | wk; }

// One table: strong king, its queen or rook, weak king; White is the strong side.
struct Table {
  bool queen;
  // Plies to mate: for the strong side to move, it mates in that many; for the
  // weak side, it is mated in that many. kUnknown is a draw once built.
  std::vector<int16_t> plies[2];

  bool Legal(int stm, int sk, int p, int wk) const {
    if (sk == p || sk == wk || p == wk || Adjacent(sk, wk)) return false;
    return stm == kWeak || !SliderAttacks(queen, p, wk, sk);
  }

  bool WeakInCheck(int sk, int p, int wk) const { return SliderAttacks(queen, p, wk, sk); }

  bool WeakCanCapture(int sk, int p, int wk) const { return Adjacent(wk, p) && !Adjacent(sk, p); }

  // Weak king steps that neither capture nor walk into an attack.
  template <typename Fn>
  void WeakQuietMoves(int sk, int p, int wk, Fn&& fn) const {
    KingSteps(wk, [&](int to) {
      if (to == sk || to == p || Adjacent(to, sk) || SliderAttacks(queen, p, to, sk)) return;
      fn(to);
    });
  }

  // Strong moves as (king to, piece to); the other stays put.
  template <typename Fn>
  void StrongMoves(int sk, int p, int wk, Fn&& fn) const {
    KingSteps(sk, [&](int to) {
      if (to != p && to != wk && !Adjacent(to, wk)) fn(to, p);
    });
    Slides(queen, p, sk, wk, [&](int to) {
      if (to != sk && to != wk) fn(sk, to);
    });
  }

  void Build() {
    const int n = 1 << 18;
    plies[kStrong].assign(n, kUnknown);
    plies[kWeak].assign(n, kUnknown);
    std::vector<uint8_t> left(n, 0);  // weak moves not yet known to lose
    std::vector<int> queue;           // (index << 1 | side), in order of plies
    for (int sk = 0; sk < 64; ++sk)
      for (int p = 0; p < 64; ++p)
        for (int wk = 0; wk < 64; ++wk) {
          if (!Legal(kWeak, sk, p, wk)) continue;
          int i = Index(sk, p, wk);
          if (WeakCanCapture(sk, p, wk)) {
            left[i] = 255;  // a draw at hand: never lost
            continue;
          }
          int count = 0;
          WeakQuietMoves(sk, p, wk, [&](int) { ++count; });
          left[i] = uint8_t(count);
          if (count == 0 && WeakInCheck(sk, p, wk)) {
            plies[kWeak][i] = 0;
            queue.push_back(i << 1 | kWeak);
          }
        }
    for (size_t q = 0; q < queue.size(); ++q) {
      const int i = queue[q] >> 1, side = queue[q] & 1;
      const int sk = i >> 12, p = (i >> 6) & 63, wk = i & 63;
      const int16_t next = int16_t(plies[side][i] + 1);
      if (side == kWeak) {
        // Strong moves that led here, undone; none of them captured anything.
        auto reach = [&](int from_sk, int from_p) {
          if (!Legal(kStrong, from_sk, from_p, wk)) return;
          int j = Index(from_sk, from_p, wk);
          if (plies[kStrong][j] != kUnknown) return;
          plies[kStrong][j] = next;
          queue.push_back(j << 1 | kStrong);
        };
        KingSteps(sk, [&](int from) {
          if (from != p && from != wk && !Adjacent(from, wk)) reach(from, p);
        });
        Slides(queen, p, sk, wk, [&](int from) {
          if (from != sk && from != wk) reach(sk, from);
        });
      } else {
        KingSteps(wk, [&](int from) {
          if (from == sk || from == p || Adjacent(from, sk)) return;
          int j = Index(sk, p, from);
          if (left[j] == 255 || plies[kWeak][j] != kUnknown) return;
          if (--left[j] == 0) {
            plies[kWeak][j] = next;
            queue.push_back(j << 1 | kWeak);
          }
        });
      }
    }
  }

  // Signed plies from the side to move's view; `mated` tells 0 apart from a draw.
  int Dtm(int stm, int sk, int p, int wk, bool* mated) const {
    int16_t v = plies[stm][Index(sk, p, wk)];
    *mated = stm == kWeak && v == 0;
    if (v == kUnknown) return 0;
    return stm == kStrong ? v : -v;
  }
};

struct Position {
  int king[2] = {-1, -1};  // by colour: 0 White, 1 Black
  int piece = -1;          // the queen or rook, if any
  int piece_colour = 0;
  char piece_kind = 0;  // 'q' or 'r'
  int stm = 0;
  int halfmove = 0;
  int fullmove = 1;
};

bool ParseFen(const std::string& text, Position* pos, std::string* error) {
  std::istringstream in(text);
  std::string board, side, castling = "-", ep = "-";
  in >> board >> side >> castling >> ep;
  if (!(in >> pos->halfmove)) pos->halfmove = 0;
  if (!(in >> pos->fullmove)) pos->fullmove = 1;
  int rank = 7, file = 0;
  for (char c : board) {
    if (c == '/') {
      if (file != 8 || rank == 0) return *error = "bad board", false;
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      if (file > 7) return *error = "bad board", false;
      int sq = rank * 8 + file++;
      int colour = (c >= 'a' && c <= 'z') ? 1 : 0;
      char kind = char(c | 0x20);
      if (kind == 'k') {
        if (pos->king[colour] >= 0) return *error = "two kings of one colour", false;
        pos->king[colour] = sq;
      } else if (kind == 'q' || kind == 'r') {
        if (pos->piece >= 0) return *error = "only KQK, KRK or KK", false;
        pos->piece = sq;
        pos->piece_colour = colour;
        pos->piece_kind = kind;
      } else {
        return *error = "only KQK, KRK or KK", false;
      }
    }
    if (file > 8) return *error = "bad board", false;
  }
  if (rank != 0 || file != 8) return *error = "bad board", false;
  if (pos->king[0] < 0 || pos->king[1] < 0) return *error = "missing king", false;
  if (side != "w" && side != "b") return *error = "bad side to move", false;
  pos->stm = side == "w" ? 0 : 1;
  return true;
}

std::string WriteFen(const Position& pos) {
  std::string out;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      int sq = rank * 8 + file;
      char c = 0;
      if (sq == pos.king[0]) c = 'K';
      if (sq == pos.king[1]) c = 'k';
      if (sq == pos.piece) c = char(pos.piece_colour == 0 ? pos.piece_kind - 32 : pos.piece_kind);
      if (!c) {
        ++empty;
        continue;
      }
      if (empty) out += char('0' + empty);
      empty = 0;
      out += c;
    }
    if (empty) out += char('0' + empty);
    if (rank) out += '/';
  }
  out += pos.stm == 0 ? " w - - " : " b - - ";
  return out + std::to_string(pos.halfmove) + " " + std::to_string(pos.fullmove);
}

Table tables[2];  // queen, rook

// The position in table terms: White strong, by mirroring ranks when Black is.
struct Key {
  const Table* table;
  int stm, sk, p, wk;
};

Key KeyOf(const Position& pos) {
  const int strong = pos.piece_colour;
  auto map = [&](int sq) { return strong == 0 ? sq : sq ^ 56; };
  return {&tables[pos.piece_kind == 'q' ? 0 : 1], pos.stm == strong ? kStrong : kWeak, map(pos.king[strong]),
          map(pos.piece), map(pos.king[1 - strong])};
}

bool CheckLegal(const Position& pos, std::string* error) {
  if (Adjacent(pos.king[0], pos.king[1]) || pos.king[0] == pos.king[1])
    return *error = "illegal position", false;
  if (pos.piece < 0) return true;
  Key k = KeyOf(pos);
  if (!k.table->Legal(k.stm, k.sk, k.p, k.wk)) return *error = "illegal position", false;
  return true;
}

struct Move {
  int from, to;
};

std::vector<Move> LegalMoves(const Position& pos) {
  std::vector<Move> moves;
  const int us = pos.stm, them = 1 - pos.stm;
  if (pos.piece < 0) {
    KingSteps(pos.king[us], [&](int to) {
      if (to != pos.king[them] && !Adjacent(to, pos.king[them])) moves.push_back({pos.king[us], to});
    });
    return moves;
  }
  const Key k = KeyOf(pos);
  auto unmap = [&](int sq) { return pos.piece_colour == 0 ? sq : sq ^ 56; };
  if (k.stm == kStrong) {
    k.table->StrongMoves(k.sk, k.p, k.wk, [&](int sk, int p) {
      if (sk != k.sk)
        moves.push_back({unmap(k.sk), unmap(sk)});
      else
        moves.push_back({unmap(k.p), unmap(p)});
    });
  } else {
    if (k.table->WeakCanCapture(k.sk, k.p, k.wk)) moves.push_back({unmap(k.wk), unmap(k.p)});
    k.table->WeakQuietMoves(k.sk, k.p, k.wk, [&](int to) { moves.push_back({unmap(k.wk), unmap(to)}); });
  }
  return moves;
}

Position Apply(const Position& pos, const Move& m) {
  Position next = pos;
  ++next.halfmove;
  if (m.to == pos.piece) {
    next.piece = -1;
    next.halfmove = 0;
  }
  if (m.from == pos.king[pos.stm])
    next.king[pos.stm] = m.to;
  else
    next.piece = m.to;
  if (pos.stm == 1) ++next.fullmove;
  next.stm = 1 - pos.stm;
  return next;
}

std::string Verdict(const Position& pos) {
  if (pos.piece < 0) return "0 draw";
  Key k = KeyOf(pos);
  bool mated = false;
  int d = k.table->Dtm(k.stm, k.sk, k.p, k.wk, &mated);
  if (mated) return "0 mated";
  if (d > 0) return std::to_string(d) + " win";
  if (d < 0) return std::to_string(d) + " loss";
  if (LegalMoves(pos).empty()) return "0 stalemate";
  return "0 draw";
}

// Plies to mate seen by the side that just moved into `pos`: positive when
// it mates, negative when it gets mated, 0 for a draw.
int MoverDtm(const Position& pos) {
  if (pos.piece < 0) return 0;
  Key k = KeyOf(pos);
  bool mated = false;
  int d = k.table->Dtm(k.stm, k.sk, k.p, k.wk, &mated);
  if (mated) return 1;
  if (d == 0) return 0;
  return d < 0 ? 1 - d : -1 - d;
}

std::string MoveText(const Move& m) { return SquareName(m.from) + SquareName(m.to); }

std::string Best(const Position& pos) {
  std::vector<Move> moves = LegalMoves(pos);
  if (pos.piece < 0) return "none draw";
  if (moves.empty()) return "none " + Verdict(pos).substr(2);
  // A quick win first, then a draw, then the slowest loss.
  auto rank = [](int plies) { return plies > 0 ? 1000 - plies : plies < 0 ? -1000 - plies : 0; };
  const Move* best = nullptr;
  int best_rank = 0;
  for (const Move& m : moves) {
    int r = rank(MoverDtm(Apply(pos, m)));
    if (!best || r > best_rank) best = &m, best_rank = r;
  }
  return MoveText(*best) + " " + Verdict(Apply(pos, *best));
}

std::string San(const Position& pos, const Move& m) {
  std::string san(1, m.from == pos.king[pos.stm] ? 'K' : char(pos.piece_kind - 32));
  if (m.to == pos.piece) san += 'x';
  san += SquareName(m.to);
  const Position after = Apply(pos, m);
  if (after.piece >= 0 && after.stm != after.piece_colour) {
    Key k = KeyOf(after);
    if (k.table->WeakInCheck(k.sk, k.p, k.wk)) san += LegalMoves(after).empty() ? '#' : '+';
  }
  return san;
}

// A move as coordinates (e7e6), SAN (Re6+, Kxb5) or long algebraic (Re7e6).
std::string Play(const Position& pos, const std::string& text) {
  auto bare = [](const std::string& t) {
    std::string out;
    for (char c : t)
      if (std::string("x-+#!?").find(c) == std::string::npos) out += c;
    return out;
  };
  const std::string want = bare(text);
  for (const Move& m : LegalMoves(pos)) {
    const std::string san = bare(San(pos, m)), coord = MoveText(m);
    if (want == coord || want == san || want == san.substr(0, 1) + coord) return WriteFen(Apply(pos, m));
  }
  return "error illegal move " + text;
}

uint64_t NextRandom(uint64_t* state) {  // splitmix64: the same list on every platform
  uint64_t z = (*state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Positions for the suite: the strong side to move and mating, its piece not
// hanging, lengths spread from mate in 1 to the longest, each length given to
// both colours in turn. The materials alternate and each one's lengths come in
// van der Corput order, so that any prefix of the list samples the whole range.
void Generate(uint64_t seed, int count, std::ostream& out) {
  out << "# kxk_solver gen " << seed << " " << count << ": FEN ; mate in N moves for the side to move\n";
  uint64_t state = seed;
  const int per[2] = {(count + 1) / 2, count / 2};
  std::vector<std::string> lines[2];
  for (int t = 0; t < 2; ++t) {
    const Table& table = tables[t];
    const int n = per[t];
    if (n == 0) continue;
    int longest = 0;
    for (int16_t v : table.plies[kStrong]) longest = std::max<int>(longest, v);
    const int longest_moves = (longest + 1) / 2;
    std::vector<int> order;
    for (int i = 0; (int)order.size() < n; ++i) {
      int bits = 0;
      while ((1 << bits) < n) ++bits;
      int rev = 0;
      for (int b = 0; b < bits; ++b)
        if (i & (1 << b)) rev |= 1 << (bits - 1 - b);
      if (rev < n) order.push_back(rev);
    }
    std::set<int> used;
    std::map<int, int> uses;  // per length, so that each length gets both colours
    for (int k = 0; k < n; ++k) {
      const int slot = order[k];
      const int moves = n == 1 ? longest_moves : 1 + (slot * (longest_moves - 1) + (n - 1) / 2) / (n - 1);
      std::vector<int> candidates;
      for (int i = 0; i < (1 << 18); ++i) {
        if (table.plies[kStrong][i] != 2 * moves - 1 || used.count(i)) continue;
        const int sk = i >> 12, p = (i >> 6) & 63, wk = i & 63;
        if (table.WeakCanCapture(sk, p, wk)) continue;
        candidates.push_back(i);
      }
      if (candidates.empty()) continue;
      const int i = candidates[NextRandom(&state) % candidates.size()];
      used.insert(i);
      const int colour = (moves + uses[moves]++) % 2;
      auto map = [&](int sq) { return colour == 0 ? sq : sq ^ 56; };
      Position pos;
      pos.king[colour] = map(i >> 12);
      pos.king[1 - colour] = map(i & 63);
      pos.piece = map((i >> 6) & 63);
      pos.piece_colour = colour;
      pos.piece_kind = table.queen ? 'q' : 'r';
      pos.stm = colour;
      lines[t].push_back(WriteFen(pos) + " ; mate " + std::to_string(moves));
    }
  }
  for (size_t k = 0; k < std::max(lines[0].size(), lines[1].size()); ++k)
    for (int t = 0; t < 2; ++t)
      if (k < lines[t].size()) out << lines[t][k] << "\n";
}

// Each entry against a one-ply look at its successors, and the longest mates.
std::string Verify() {
  long checked = 0;
  int longest[2] = {0, 0};
  for (int t = 0; t < 2; ++t) {
    const Table& table = tables[t];
    for (int stm = 0; stm < 2; ++stm)
      for (int sk = 0; sk < 64; ++sk)
        for (int p = 0; p < 64; ++p)
          for (int wk = 0; wk < 64; ++wk) {
            if (!table.Legal(stm, sk, p, wk)) continue;
            ++checked;
            const int v = table.plies[stm][Index(sk, p, wk)];
            int expect = kUnknown;
            if (stm == kStrong) {
              table.StrongMoves(sk, p, wk, [&](int nsk, int np) {
                int w = table.plies[kWeak][Index(nsk, np, wk)];
                if (w != kUnknown && (expect == kUnknown || w + 1 < expect)) expect = w + 1;
              });
              longest[t] = std::max(longest[t], v);
            } else if (!table.WeakCanCapture(sk, p, wk)) {
              bool any = false, escape = false;
              int worst = 0;
              table.WeakQuietMoves(sk, p, wk, [&](int to) {
                any = true;
                int w = table.plies[kStrong][Index(sk, p, to)];
                if (w == kUnknown) escape = true;
                worst = std::max(worst, w + 1);
              });
              if (!any)
                expect = table.WeakInCheck(sk, p, wk) ? 0 : kUnknown;
              else if (!escape)
                expect = worst;
            }
            if (v != expect) {
              std::ostringstream e;
              e << "error " << (t ? "krk" : "kqk") << " entry " << stm << " " << sk << " " << p << " " << wk
                << " holds " << v << ", successors say " << expect;
              return e.str();
            }
          }
  }
  std::ostringstream out;
  out << "ok " << checked << " positions, longest kqk " << longest[0] << " krk " << longest[1];
  return out.str();
}

std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  size_t start = rest.find_first_not_of(" \t");
  return start == std::string::npos ? "" : rest.substr(start);
}

void Run(const std::string& line, std::ostream& out) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd.empty()) return;
  if (cmd == "verify") {
    out << Verify() << "\n";
    return;
  }
  if (cmd == "gen") {
    uint64_t seed = 0;
    int count = 0;
    if (!(in >> seed >> count) || count < 0) {
      out << "error usage: gen SEED COUNT\n";
      return;
    }
    Generate(seed, count, out);
    return;
  }
  if (cmd != "dtm" && cmd != "best" && cmd != "play") {
    out << "error unknown command " << cmd << "\n";
    return;
  }
  std::string fen = Rest(in), move;
  if (cmd == "play") {
    size_t cut = fen.find_last_of(' ');
    if (cut == std::string::npos) {
      out << "error usage: play FEN MOVE\n";
      return;
    }
    move = fen.substr(cut + 1);
    fen = fen.substr(0, cut);
  }
  Position pos;
  std::string error;
  if (!ParseFen(fen, &pos, &error) || !CheckLegal(pos, &error)) {
    out << "error " << error << "\n";
    return;
  }
  if (cmd == "dtm") out << Verdict(pos) << "\n";
  if (cmd == "best") out << Best(pos) << "\n";
  if (cmd == "play") out << Play(pos, move) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  tables[0].queen = true;
  tables[1].queen = false;
  tables[0].Build();
  tables[1].Build();
  if (argc > 1) {
    std::string line;
    for (int i = 1; i < argc; ++i) line += std::string(i > 1 ? " " : "") + argv[i];
    Run(line, std::cout);
    return 0;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    Run(line, std::cout);
    std::cout.flush();
  }
  return 0;
}
