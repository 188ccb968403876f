/*
 * Keeps streak counters over the root scores of finished normal searches and turns them into three
 * answers: accept a pending draw offer, offer a draw, or resign. Update runs once per search
 * before the Should methods are asked. It counts runs of scores against contempt, near zero and
 * the resign threshold, notes a mate against the engine, and probes the tablebases. The opponent
 * kind and computer flag choose how readily the engine resigns, and a tablebase verdict takes
 * precedence over the streaks for resigning and offering.
 */
#include "engine/draw_resign_advisor.h"

#include <cstdlib>

#include "core/bitops.h"
#include "core/board.h"
#include "core/score.h"
#include "engine/engine.h"
#include "tablebases/tablebase_probe.h"

namespace {

// Distance from the contempt value that counts as clearly off it.
constexpr int CONTEMPT_MARGIN = 15;
// Half-width of the window around zero that counts as near zero; with no queens a score of -20
// still counts, with queens it does not.
constexpr int NEAR_ZERO_WITH_QUEENS = 17;
constexpr int NEAR_ZERO_WITHOUT_QUEENS = 25;
// The opponent kind nothing changes: the computer flag decides.
constexpr int OPPONENT_KIND_BY_FLAG = 3;
// Kind 0 never resigns; kind 1 always gets the raised threshold and the quick resign rules.
constexpr int OPPONENT_KIND_NEVER_RESIGN = 0;
constexpr int OPPONENT_KIND_RAISED = 1;

bool HasQueens(const Board& board) { return (board.pieces[WHITE].queens | board.pieces[BLACK].queens) != 0; }

int CountPawns(const Board& board) { return PopCount(board.pieces[WHITE].pawns | board.pieces[BLACK].pawns); }

// Men other than pawns, kings included.
int CountOtherMen(const Board& board) { return PopCount(board.occupied) - CountPawns(board); }

}  // namespace

DrawResignAdvisor::DrawResignAdvisor()
    : opponent_is_computer(false), opponent_kind(OPPONENT_KIND_BY_FLAG), contempt(0) {
  // The settings are set first because Reset leaves them untouched.
  Reset();
}

void DrawResignAdvisor::Reset() {
  opponent_draw_offer = false;
  mated = false;
  mate_distance = -1;
  searches = 0;
  equal_contempt_streak = 0;
  near_zero_streak = 0;
  below_resign_streak = 0;
  below_contempt_streak = 0;
  above_contempt_streak = 0;
  tablebase_verdict = TB_UNKNOWN;
  last_score = NO_SCORE;
  // Starts well past 0 and 8, so no engine draw offer counts as just made or recent.
  since_engine_draw_offer = 1000;
}

void DrawResignAdvisor::SetContempt(int value) {
  // An unchanged value returns early so the streaks built so far survive.
  if (value == contempt) return;
  contempt = value;
  Reset();
}

bool DrawResignAdvisor::HasRaisedThreshold() const {
  return (opponent_kind == OPPONENT_KIND_BY_FLAG && !opponent_is_computer) ||
         opponent_kind == OPPONENT_KIND_RAISED;
}

bool DrawResignAdvisor::IsQuick() const {
  if (opponent_kind == OPPONENT_KIND_RAISED) return true;
  if (opponent_kind == OPPONENT_KIND_BY_FLAG) return opponent_is_computer;
  return false;
}

// Resigning is harder against a human, easier without queens, and much
// harder in an endgame of few men where the score says little.
int DrawResignAdvisor::ResignThreshold(const Board& board) const {
  const bool raised = HasRaisedThreshold();
  // For example, against a human with no queens and three pawns: -510 + 190 + 70 = -250. With the
  // raised setting, queens on the board, two pawns and eight other men: -510 + 190 - 200 = -520.
  int threshold = -510;
  if (raised) threshold += 190;
  if (!HasQueens(board)) threshold += 70;
  if (CountPawns(board) <= 2 && CountOtherMen(board) <= 8) threshold += raised ? -200 : -600;
  return threshold;
}

void DrawResignAdvisor::ProbeTablebases(const Board& board) {
  int score = 0;
  // Any probe result other than 1 counts as unknown.
  if (OrvexTablebases::ProbeTablebases(board, score) != 1) {
    tablebase_verdict = TB_UNKNOWN;
  } else if (score == 0) {
    tablebase_verdict = TB_DRAW;
  } else if (score > 0) {
    tablebase_verdict = TB_WIN;
  } else {
    tablebase_verdict =
        OrvexTablebases::IsTablebaseMateDistant(board) ? TB_LOSS_DISTANT_MATE : TB_LOSS_NEAR_MATE;
  }
}

void DrawResignAdvisor::Update(const Engine& engine, int score, ScoreKind kind) {
  Update(engine.game.current.board, score, kind);
}

// A lower bound proves no mate against the engine and no score at or below
// any value: those streaks break, and only the one above contempt may grow.
void DrawResignAdvisor::Update(const Board& board, int score, ScoreKind kind) {
  ++searches;
  ++since_engine_draw_offer;
  const bool exact = kind == EXACT_SCORE;
  if (exact && score < -MATE_THRESHOLD) {
    // Because last_score starts at NO_SCORE, the first mated score always sets mated; after that
    // it is set only when the score fell.
    mated = score < last_score;
    mate_distance = MovesToMate(score);
  } else {
    mated = false;
    mate_distance = -1;
  }
  below_contempt_streak = exact && score <= contempt - CONTEMPT_MARGIN ? below_contempt_streak + 1 : 0;
  // This is the one streak that needs no exact score. With contempt 0, a lower bound of 15 extends
  // it, while -15 extends the below streak only when the score is exact.
  above_contempt_streak = score >= contempt + CONTEMPT_MARGIN ? above_contempt_streak + 1 : 0;
  equal_contempt_streak = exact && score == contempt ? equal_contempt_streak + 1 : 0;
  const int near_zero = HasQueens(board) ? NEAR_ZERO_WITH_QUEENS : NEAR_ZERO_WITHOUT_QUEENS;
  near_zero_streak = exact && std::abs(score) <= near_zero ? near_zero_streak + 1 : 0;
  below_resign_streak = exact && score <= ResignThreshold(board) ? below_resign_streak + 1 : 0;
  ProbeTablebases(board);
  last_score = score;
}

// Accepts when the engine has just offered a draw itself, or on any exact score at or below the
// resign threshold, or after repeated scores at or below contempt.
bool DrawResignAdvisor::ShouldAcceptDraw() const {
  return since_engine_draw_offer == 0 || below_resign_streak != 0 || equal_contempt_streak > 1 ||
         below_contempt_streak > 5 || (near_zero_streak >= 15 && above_contempt_streak < 7);
}

bool DrawResignAdvisor::ShouldOfferDraw() const {
  if (tablebase_verdict == TB_WIN || opponent_draw_offer || searches < 2) return false;
  // Against a human, the engine waits at least 8 searches after its own offer before offering
  // again.
  if (!opponent_is_computer && since_engine_draw_offer < 8) return false;
  return equal_contempt_streak > 1 || (near_zero_streak >= 15 && above_contempt_streak < 7);
}

bool DrawResignAdvisor::ShouldResign() const {
  if (opponent_kind == OPPONENT_KIND_NEVER_RESIGN) return false;
  const bool quick = IsQuick();
  if (tablebase_verdict == TB_WIN || tablebase_verdict == TB_LOSS_DISTANT_MATE ||
      tablebase_verdict == TB_DRAW)
    return false;
  if (tablebase_verdict == TB_LOSS_NEAR_MATE) return true;
  // A quick opponent allows a mate up to 10 moves away, otherwise 4.
  if (mated && mate_distance <= (quick ? 10 : 4)) return true;
  // mate_distance is -1 when no mate is seen, so this only stops a slow resign when the mate is
  // far away.
  if (!quick && mate_distance > 17) return false;
  return below_resign_streak >= (quick ? 5 : 6);
}
