#include "eval/evaluator.h"

#include <cstddef>
#include <cstring>

#include "core/bitboard_tables.h"
#include "core/board.h"
#include "core/hash.h"
#include "core/score.h"
#include "eval/position_type.h"
#include "eval/terms_internal.h"

namespace {

// The evaluation hash is shared by every evaluator, but a score depends on
// the draw score and the personality it was computed with. Mixing the
// settings into the key keeps one evaluator's scores from answering another
// with other settings; default settings mix in nothing.
uint64_t SettingsKey(const EvalSettings& settings) {
  if (settings.draw_score == 0 && settings.personality == 0) return 0;
  uint64_t x = (static_cast<uint64_t>(static_cast<uint16_t>(settings.draw_score)) << 16) |
               static_cast<uint16_t>(settings.personality);
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

bool IsValidPositionType(int position_type) { return position_type >= 0 && position_type <= 17; }

}  // namespace

Evaluator::Evaluator() : settings(new EvalSettings{0, 0}) {}

Evaluator::~Evaluator() { delete settings; }

void Evaluator::Clear() {
  static_assert(offsetof(Evaluator, settings) == 0, "the settings pointer leads the state");
  unsigned char* state = reinterpret_cast<unsigned char*>(&pawns);
  std::memset(state, 0, sizeof(Evaluator) - offsetof(Evaluator, pawns));
}

// Ascending square order; the bound keeps a board with too many pawns from
// writing past the list.
void Evaluator::ListPawns(const Board& board) {
  for (int c = 0; c < 2; ++c) {
    SidePawnInfo& info = pawns[c];
    if (info.pawn_count != 0) continue;
    uint16_t count = 0;
    for (Bitboard b = board.pieces[c].pawns; b != 0 && count < eval_terms::MAX_LISTED_PAWNS;)
      info.pawn_squares[count++] = static_cast<uint16_t>(PopLowestSquare(b));
    info.pawn_count = count;
  }
}

void Evaluator::PreparePawns(const Board& board, int position_type) {
  if (position_type == POSITION_PAWNLESS) return;
  if (pawn_hash_table.Probe(board.State().pawn_key, position_type, *this, board.pieces[WHITE].pawns,
                            board.pieces[BLACK].pawns))
    return;
  FindPassedPawns(board);
}

void Evaluator::FindPassedPawns(const Board& board) {
  ListPawns(board);
  for (int c = 0; c < 2; ++c) {
    SidePawnInfo& info = pawns[c];
    const Bitboard enemy_pawns = board.pieces[c ^ 1].pawns;
    for (int i = 0; i < info.pawn_count; ++i) {
      const int square = info.pawn_squares[i];
      if ((bitboard_tables.passed_pawn_mask[c][square] & enemy_pawns) == 0) info.passed |= SquareBit(square);
    }
  }
}

void Evaluator::PrepareTerms(const Board& board) {
  // Only the pawn structure reads the lists, and a pawn-hash hit restores
  // its score, so a hit needs no more than the counts.
  if (restored_from_pawn_hash)
    for (int c = 0; c < 2; ++c) pawns[c].pawn_count = static_cast<uint16_t>(PopCount(board.pieces[c].pawns));
  else
    ListPawns(board);
  FindPawnlessFiles(board);
  InitKingZones(board);
  AnalysePawns(board);
}

void Evaluator::SnapshotAttacksBeforeQueens() {
  for (SideAttackInfo& info : side) info.attacks_before_queens = info.attacks;
}

void Evaluator::StoreHashEntries(const Board& board, int position_type, int score) {
  // Only a pawn state that was analysed in full is worth keeping: a body
  // that answered by a rule before the pawn analysis leaves openness at 0
  // (the analysis never yields less than 1), and such an entry would hand
  // empty pawn classes to every later position with these pawns. A state
  // the entry cannot pack exactly is not kept either.
  if (!restored_from_pawn_hash && position_type != POSITION_PAWNLESS && openness != 0 &&
      PAWN_HASH_ENTRY::CanHold(*this))
    pawn_hash_table.Store(PAWN_HASH_ENTRY::Construct(board.State().pawn_key, position_type, *this));
  // A score outside 16 bits would come back wrapped; such a position is
  // simply evaluated again.
  if (score >= INT16_MIN && score <= INT16_MAX)
    evaluation_hash_table.Store({board.Key() ^ SettingsKey(*settings), static_cast<int16_t>(score)});
}

void Evaluator::PrefetchHashEntry(uint64_t position_key) const {
  evaluation_hash_table.Prefetch(position_key ^ SettingsKey(*settings));
}

int Evaluator::Evaluate(const Board& board, int bound, int position_type) {
  // 1. A static score never reaches a mate bound and always reaches a
  // mated one.
  if (bound >= MATE_THRESHOLD) return bound - 1;
  if (bound <= -MATE_THRESHOLD) return bound;

  // A type outside the known ones has no body; take the board's own.
  if (!IsValidPositionType(position_type)) position_type = ClassifyPositionType(board, POSITION_TYPE_NONE);

  // 2. Pawnless or hopeless positions: material and mop-up, exact and
  // cheap, never cached.
  if (position_type == POSITION_PAWNLESS) return EvaluateMaterialAndMopUp(board);

  // 3. A full evaluation of this position has been stored before.
  switch (evaluation_hash_table.Probe(board.Key() ^ SettingsKey(*settings), bound)) {
    case 2:
      return bound;
    case 1:
      return bound - 1;
    default:
      break;
  }

  // 4-6. Fresh state, pawn state from the pawn hash or the pawn lists; the
  // opening and middlegame bodies prepare theirs past their lazy exit.
  const bool prepares_own_state = position_type == POSITION_OPENING || position_type == POSITION_MIDDLEGAME;
  if (!prepares_own_state) {
    Clear();
    PreparePawns(board, position_type);
  }
  bool lazy = false;

  // 7. The body chosen by the position type.
  int score;
  switch (position_type) {
    case POSITION_OPENING:
      score = EvaluateOpening(board, bound, lazy);
      break;
    case POSITION_MIDDLEGAME:
      score = EvaluateMiddlegame(board, bound, lazy);
      break;
    case POSITION_ROOK_ENDGAME:
      score = EvaluateRookEndgame(board, bound, lazy);
      break;
    case POSITION_QUEEN_ENDGAME:
      score = EvaluateQueenEndgame(board, bound, lazy);
      break;
    case POSITION_PAWN_ENDGAME:
      score = EvaluatePawnEndgame(board, bound, lazy);
      break;
    default:
      score = EvaluateEndgame(board, bound, lazy);
      break;
  }

  // 8. A lazy answer only says on which side of this bound the score lies.
  if (lazy) return score;

  // 9-11. Keep the pawn state and the exact score.
  StoreHashEntries(board, position_type, score);
  return score;
}

// Bisection over bound tests; once a test has evaluated in full the exact
// score sits in the evaluation hash and the remaining tests are probes.
int Evaluator::ExactScore(const Board& board, int position_type) {
  int lo = -INFINITE_SCORE;
  int hi = INFINITE_SCORE;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (mid == lo) mid = hi;
    if (Evaluate(board, mid, position_type) >= mid)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

int ExactEvaluation(const Board& board) {
  Evaluator evaluator;
  return evaluator.ExactScore(board, ClassifyPositionType(board, POSITION_TYPE_NONE));
}
