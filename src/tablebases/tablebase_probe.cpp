#include "tablebases/tablebase_probe.h"

#include "core/board.h"
#include "core/score.h"
#include "tablebases/nalimov_tablebases.h"

namespace OrvexTablebases {

namespace {

bool tablebases_loaded = false;

// Points from the score of mating at once within which a table result counts
// as a near mate.
constexpr int DISTANT_MATE_MARGIN = 29;

}  // namespace

void InitNalimovTablebases(const std::string& paths, int cache_size) {
  try {
    NalimovTablebases::Init(paths, cache_size);
  } catch (const NalimovTablebases::NalimovException& failure) {
    throw TB_Exception("Could not initialize Nalimov tablebases.\nReason: " + failure.What());
  }
  tablebases_loaded = true;
}

int ProbeTablebases(const Board& board, int& score) {
  if (!tablebases_loaded) return 0;
  const PlyState& state = board.State();
  if (state.en_passant_square != 0 || state.castling_rights != 0) return 2;
  int value = 0;
  if (!NalimovTablebases::Probe(board, &value)) return 2;
  // The deepest losses of the tables lie a few points past the search's bounds.
  if (value > TABLEBASE_SCORE_LIMIT) value = TABLEBASE_SCORE_LIMIT;
  if (value < -TABLEBASE_SCORE_LIMIT) value = -TABLEBASE_SCORE_LIMIT;
  score = value;
  return 1;
}

bool IsTablebaseMateDistant(const Board& board) {
  int score = 0;
  if (ProbeTablebases(board, score) != 1) return false;
  const int magnitude = score < 0 ? -score : score;
  return MATE_SCORE - magnitude > DISTANT_MATE_MARGIN;
}

}  // namespace OrvexTablebases
