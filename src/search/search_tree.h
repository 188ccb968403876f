// The recursive zero-window search and everything it needs while it walks one
// line of play: its own board, one shared stack of generated moves, the
// triangular principal-variation table, killers, history, per-ply records and
// the evaluator. Every node answers one question: does the position's score
// reach the bound? It returns the bound when it does, the bound minus one when
// it does not.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "core/board.h"
#include "core/score.h"
#include "eval/evaluator.h"
#include "eval/position_type.h"
#include "search/history.h"
#include "search/pin_threats.h"

class Search;
struct RootMove;

// ---------------------------------------------------------------------------
// Sizes and limits

constexpr int SEARCH_PLIES = 80;       // rows of every per-ply table
constexpr int SEARCH_PLY_LIMIT = 78;   // a node at this ply answers at once
constexpr int MOVE_STACK_SIZE = 8000;  // move words for every list of a line
constexpr int ONE_PLY = 64;            // distances are in 1/64 ply
constexpr int CHECK_INTERVAL_START = 100;

// A node's bound is a score, one past it, or a root test value a few points
// beyond the mate scores (the mate-distance step answers those at once).
// Anything outside twice the score range is a corrupted argument.
constexpr int NODE_BOUND_LIMIT = 2 * INFINITE_SCORE;
// Distances change by bounded steps from ply to ply; one this far out could
// overflow the sums of extensions and reductions made on it.
constexpr int NODE_DISTANCE_LIMIT = INT_MAX / 4;

// ---------------------------------------------------------------------------
// Node kinds: what the node is expected to do with its bound. The first child
// is searched with the negated kind, so expectations alternate down a line.

enum NodeKind : int {
  ALL_NODE = -1,  // expected to stay below its bound
  PV_NODE = 0,    // on the principal variation
  CUT_NODE = 1,   // expected to reach its bound
};
constexpr NodeKind NegatedKind(NodeKind kind) { return static_cast<NodeKind>(-kind); }

// What SearchTree::GenerateNodeMoves found.
enum NodeMoves : int {
  MOVES_GENERATED = 0,    // the list (possibly empty in quiescence)
  NO_LEGAL_MOVE = 1,      // mate or stalemate: the node's answer is known
  SINGLE_LEGAL_MOVE = 2,  // exactly one move, which the node extends
};

// Position types from the equal-material one on are endgames; those from the
// rook endgame to the pawnless one are simple endgames, which settings may
// search without stand pat or selective rules.
constexpr bool IsEndgameType(int type) { return type >= POSITION_EQUAL_MATERIAL; }
constexpr bool IsSimpleEndgameType(int type) {
  return type >= POSITION_ROOK_ENDGAME && type <= POSITION_PAWNLESS;
}

// Node flags: rules a node leaves out. The five AT_NEXT_PLY flags become the
// matching flag of every child of the move loop.
constexpr int SKIP_NULL_MOVE = 0x0001;
constexpr int SKIP_ETTC = 0x0002;
constexpr int SKIP_RECAPTURE_EXTENSION = 0x0004;
constexpr int SKIP_RAZORING = 0x0008;
constexpr int SKIP_EXTENDED_FUTILITY_PRUNING = 0x0010;
constexpr int SKIP_PERPETUAL_CHECK_TEST = 0x0020;
constexpr int SKIP_HISTORY_PRUNING = 0x0040;
constexpr int SKIP_LMR = 0x0080;
constexpr int SKIP_RAZORING_AT_NEXT_PLY = 0x0100;
constexpr int SKIP_EXTENDED_FUTILITY_PRUNING_AT_NEXT_PLY = 0x0200;
constexpr int SKIP_PERPETUAL_CHECK_TEST_AT_NEXT_PLY = 0x0400;
constexpr int SKIP_HISTORY_PRUNING_AT_NEXT_PLY = 0x0800;
constexpr int SKIP_LMR_AT_NEXT_PLY = 0x1000;
// An AT_NEXT_PLY flag shifted right by this is its child's flag.
constexpr int NEXT_PLY_FLAG_SHIFT = 5;
constexpr int NEXT_PLY_FLAGS = 0x1f00;
constexpr int NODE_FLAG_MASK = 0x1fff;  // every node flag above

// Threat flags: facts a node learns about its position. The low five are kept
// with its transposition entry.
constexpr int NODE_SINGLE_MOVE = 0x01;
constexpr int NODE_MATE_THREAT = 0x02;
constexpr int NODE_QUEEN_ATTACKED = 0x04;
constexpr int NODE_QUEEN_NOT_ATTACKED = 0x08;
constexpr int NODE_PIN_THREAT = 0x10;
constexpr int NODE_PERPETUAL_CHECK_THREAT = 0x20;
constexpr int NODE_THREATS = 0x37;
constexpr int NODE_STORED_FLAGS = 0x1f;
constexpr int NODE_SINGLE_OR_PERPETUAL = 0x21;

// A move word with any of bits 15-22 set: a capture, a promotion or a check.
constexpr Move TACTICAL_BITS = ((Move{1} << 23) - 1) & ~((Move{1} << 15) - 1);
constexpr bool IsTactical(Move m) { return (m & TACTICAL_BITS) != 0; }
// Bits 23-31 of a move-stack word: its ordering key.
constexpr int ORDER_KEY_SHIFT = 23;
constexpr Move PlainMove(Move m) { return m & MOVE_BITS_MASK; }

// ---------------------------------------------------------------------------

class SearchTree {
 public:
  // Builds the tree for its owner; called once by the Search's constructor.
  void Initialize(class Search* owner);
  // Frees what Initialize allocated.
  void Destroy();
  // At the start of every search, after the root is copied into `board`.
  void ClearPlyTables();

  // ---- The node search
  int Search(Move* list_start, int bound, int distance, NodeKind kind, int position_type, int flags);

  // ---- The root's questions
  // Makes the root move, searches the reply against 1 - t and returns t when
  // the move scores at least t, else t - 1.
  int SearchChildZeroWindow(Move move, int t, int depth, int position_type);
  void CollectPvFromHashTable(RootMove& root_move);
  void StorePvInHashTable(const std::vector<Move>& pv);

  // ---- Node move generation and endgame shortcuts
  // With NO_LEGAL_MOVE, *score holds the node's answer.
  NodeMoves GenerateNodeMoves(Move* moves, Move** end, int distance, int bound, int* score);
  bool ProbeTablebases(int position_type, NodeKind node_kind, int distance, int bound, int* result);
  bool EnhancedTranspositionCutoff(Move* moves, Move** end, Move* hash_move, int* score, int* threat_flags,
                                   int bound, int distance);

  // ---- Helpers shared by the node search's steps
  // The draw score at this node: the contempt for the root's side, negated
  // for the other.
  int DrawScore() const;
  // The answer of a node drawn by rule: the draw score, or the mate score
  // when the side to move is checkmated all the same.
  int DrawnNodeAnswer(int bound) const;
  // A searched node's static score: the evaluation, or the draw score at an
  // ending the material draws. Nodes drawn otherwise never ask.
  int StaticScore(int bound, int position_type) {
    if (board.HasInsufficientMaterial()) return DrawScore();
    ++evaluation_count;
    return evaluator->Evaluate(board, bound, position_type);
  }
  // The material balance the pruning margins weigh, with the same draw score
  // at such an ending.
  int MaterialForPruning() const {
    return board.HasInsufficientMaterial() ? DrawScore() : board.State().material;
  }
  // A position's score turned into this node's answer.
  static int Answer(int score, int bound) { return score >= bound ? bound : bound - 1; }
  void AddKiller(int ply, Move move);
  // Free room on the move stack from a list start.
  bool HasRoomForList(const Move* list_start) const {
    return list_start + MAX_MOVES + 1 <= move_stack + MOVE_STACK_SIZE;
  }

  // ---- Data
  Board board;
  Move move_stack[MOVE_STACK_SIZE];
  Move pv_table[SEARCH_PLIES][SEARCH_PLIES];
  Move killers[SEARCH_PLIES][2];
  HistoryTable* history = nullptr;
  Move ply_moves[SEARCH_PLIES];
  PerpetualCheckRecords perpetual_check_records;
  PinThreatRecords pin_threat_records;
  int ply_position_types[SEARCH_PLIES];
  Evaluator* evaluator = nullptr;
  uint64_t node_count = 0;
  uint64_t nodes_to_next_time_check = CHECK_INTERVAL_START;
  class Search* search = nullptr;
  // Static evaluations made, for the benchmark's evaluations per node.
  uint64_t evaluation_count = 0;

 private:
  struct Node;
  void CheckNodeArguments(const Move* list_start, int bound, int distance, NodeKind kind, int position_type,
                          int flags) const;
  void CountNode();
  // Starts loading the transposition bucket and the evaluation hash entry
  // of the position after `move`.
  void PrefetchChildEntries(Move move) const;
  int NodePositionType(int given_type, Move last_move) const;
  bool ProbeEndgameDatabases(Node& node, int& result);
  void DetectPin(Node& node);
  bool CheckOrStandPat(Node& node);
  bool TryEnhancedCutoff(Node& node, int& result, bool& cutoff);
  bool TryNullMove(Node& node);
  void NodeExtensions(Node& node);
  void SelectivePreparations(Node& node);
  bool InternalIterativeDeepening(Node& node);
  int MoveLoop(Node& node);
  int SearchMove(Node& node, Move move, int moves_taken, bool& skipped);
  int MoveExtension(const Node& node, Move move, bool& extended) const;
  int EndCutoff(Node& node, Move best);
  int EndFailLow(Node& node, int best_score, Move best);
  void StoreNode(const Node& node, Move best, int score, bool reached);
};

// Whether a move picked at a quiescence node (distance <= 0, not in check) is
// worth searching: promotions by kind, checks by distance, the rest by a
// material test and the exchange on the target square.
bool IsMoveWorthSearchingInQuiescence(Move move, int distance, int bound, int position_type,
                                      const SearchTree& tree);

// Row ply becomes the move followed by row ply + 1.
void UpdatePrincipalVariation(Move (&pv_table)[SEARCH_PLIES][SEARCH_PLIES], Move move, int ply);
