// Decides after each normal search whether the engine accepts a pending
// draw offer, offers a draw itself or resigns, from the history of its root
// scores, the material on the board and the tablebases' verdict.
#pragma once

struct Board;
class Engine;

class DrawResignAdvisor {
 public:
  // Tablebase verdicts for the game position.
  enum TablebaseVerdict {
    TB_WIN = 0,
    TB_LOSS_NEAR_MATE = 1,
    TB_LOSS_DISTANT_MATE = 2,
    TB_DRAW = 3,
    TB_UNKNOWN = 4,
  };

  static constexpr int NO_SCORE = 1000000;

  DrawResignAdvisor();

  // Starts the counters again; contempt, opponent kind and the computer flag
  // stay.
  void Reset();
  // A new contempt value restarts the counters; the same value changes nothing.
  void SetContempt(int value);

  // What the root score of a search says of the move played: its score, or
  // only a lower bound when that move beat the others and its own search was
  // cut short.
  enum ScoreKind { EXACT_SCORE, LOWER_BOUND };

  // Counts the root score of a finished normal search, with the engine to
  // move in the engine's game position. A lower bound counts only for what
  // it proves: that the score reaches it.
  void Update(const Engine& engine, int score, ScoreKind kind = EXACT_SCORE);
  void Update(const Board& board, int score, ScoreKind kind = EXACT_SCORE);

  bool ShouldAcceptDraw() const;
  bool ShouldOfferDraw() const;
  bool ShouldResign() const;

  // The resign threshold for the board under the current opponent settings.
  int ResignThreshold(const Board& board) const;

  int last_score;
  bool mated;
  int mate_distance;
  int searches;
  int since_engine_draw_offer;
  int equal_contempt_streak;
  int near_zero_streak;
  int below_resign_streak;
  int below_contempt_streak;
  int above_contempt_streak;
  int tablebase_verdict;
  bool opponent_draw_offer;
  bool opponent_is_computer;
  int opponent_kind;
  int contempt;

 private:
  bool HasRaisedThreshold() const;
  bool IsQuick() const;
  void ProbeTablebases(const Board& board);
};
