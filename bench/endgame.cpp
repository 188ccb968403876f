// Endgame evaluation workload: full evaluations per second over a fixed set
// of endgame positions (evaluation hash cleared each time, pawn hash warm),
// and built-in bitbase probes per second.
#include <chrono>
#include <string>
#include <vector>

#include "bench.h"
#include "bitbases/bitbases.h"
#include "core/board.h"
#include "core/hash.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"

namespace {

const char* const POSITIONS[][2] = {
    {"8/5k2/8/3p4/3P4/4K3/8/8", "w"},       {"8/5k2/1p6/8/6P1/2K5/8/8", "b"},
    {"8/pp3k2/8/8/8/8/5PPP/6K1", "w"},      {"6k1/5ppp/8/8/8/8/1r3PPP/R5K1", "w"},
    {"4K3/4P3/8/8/3R4/k7/8/5r2", "w"},      {"6k1/5ppp/8/3q4/8/8/5PPP/3Q2K1", "w"},
    {"6k1/5ppp/4n3/8/8/2N5/5PPP/6K1", "b"}, {"6k1/5ppp/4b3/8/8/2N5/5PPP/6K1", "w"},
    {"6k1/5ppp/4b3/8/8/3B4/5PPP/6K1", "w"}, {"6k1/5ppp/8/8/8/2N5/r4PPP/6K1", "w"},
    {"6k1/5pp1/7p/8/8/8/5PPP/3Q1rK1", "w"}, {"8/8/4k3/8/8/2N5/5PPP/6K1", "w"},
    {"7k/8/8/7P/8/8/8/3K1B2", "w"},         {"3k4/8/3K4/4P3/2P5/8/1P6/8", "w"},
    {"8/8/8/8/3k4/8/8/KR6", "w"},           {"2r3k1/p4ppp/1p6/8/8/1P6/P4PPP/2R3K1", "b"},
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The two timed phases are independent: the evaluation loop over the fixed positions, then the
// bitbase probe loop on one king-and-pawn position.
void EndgameEvaluation() {
  std::vector<Board> boards;
  std::vector<int> types;
  for (const auto& position : POSITIONS) {
    Board board;
    // Appending " - -" gives empty castling and en-passant fields, and BoardFromFen then adds the
    // "0 1" counters. A refused position is skipped before either push, so boards and types stay
    // index-aligned.
    if (!OrvexBench::BoardFromFen(std::string(position[0]) + " " + position[1] + " - -", board)) continue;
    boards.push_back(board);
    types.push_back(ClassifyPositionType(board, POSITION_TYPE_NONE));
  }
  Evaluator evaluator;
  const int rounds = 20000;
  long long checksum = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round)
    for (std::size_t i = 0; i < boards.size(); ++i) {
      // The evaluation hash is emptied before every call, so each call evaluates from scratch. The
      // pawn hash is never cleared, so after the first round its entries are warm.
      evaluation_hash_table.Clear();
      checksum += evaluator.Evaluate(boards[i], 0, types[i]);
    }
  const double seconds = Seconds(start);
  // The count covers only the boards that were accepted; for example, all 16 positions over 20000
  // rounds gives 320000 evaluations.
  const long long evaluations = static_cast<long long>(rounds) * static_cast<long long>(boards.size());
  OrvexBench::Figure("endgame_evaluations_per_s", evaluations / seconds);
  // Integer division by rounds turns the sum over all rounds back into the sum of one round's
  // scores, provided each position scores the same in every round.
  OrvexBench::Figure("endgame_evaluation_checksum", checksum / rounds);

  Board probe;
  OrvexBench::BoardFromFen("8/8/4K3/4P3/8/8/8/k7 w - -", probe);
  long long probe_sum = 0;
  const int probes = 2000000;
  const auto probe_start = std::chrono::steady_clock::now();
  for (int i = 0; i < probes; ++i) {
    // Alternating between 0 and 1 times the probe with each side to move in turn.
    probe.side_to_move = i & 1;
    probe_sum += OrvexBitbases::ProbeSinglePawnBitbase(probe);
  }
  OrvexBench::Figure("single_pawn_probes_per_s", probes / Seconds(probe_start));
  // This is the only place probe_sum is read, so the probe results feed a possible output; the
  // line prints only when the sum is exactly 1.
  if (probe_sum == 1) OrvexBench::Figure("unused", probe_sum);
}

const OrvexBench::Registrar endgame_workload("endgame", &EndgameEvaluation);

}  // namespace
