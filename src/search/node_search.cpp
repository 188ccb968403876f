// The node search: cheap exits first (ply limit, mate distance, draws, the
// transposition table), then the endgame databases, the threat detectors,
// stand pat, the enhanced transposition cutoff, the null move, extensions,
// selective preparations, internal iterative deepening and the move loop.
#include <algorithm>
#include <string>

#include "bitbases/bitbases.h"
#include "core/attacks.h"
#include "core/bitboard_tables.h"
#include "core/hash.h"
#include "core/score.h"
#include "eval/position_type.h"
#include "search/move_ordering.h"
#include "search/search.h"
#include "search/search_tree.h"
#include "settings/search_parameters.h"
#include "util/checked_assert.h"

namespace {

const SearchParameters& sp = search_parameters;

bool IsCheckingQueenMove(Move m) { return m != 0 && MovePiece(m) == QUEEN && MoveCheckKind(m) != 0; }
// The node's bound is a mated score: only the opponent's mate keeps it down.
bool EnemyPlaysForMate(int bound) { return bound <= -MATE_THRESHOLD; }

// Pieces of the side not to move as limited razoring counts them.
int EnemyPieceCount(const Board& board) {
  const PieceSet& p = board.pieces[board.side_to_move ^ 1];
  return PopCount(p.knights) + PopCount(p.bishops) + PopCount(p.rooks) + 2 * PopCount(p.queens);
}

// Whether the move took a piece from its starting square on its own back rank
// (the d-file excepted): an opening position may stop being one.
bool LeftBackRankStart(Move last, int mover) {
  const int from = MoveFrom(last);
  const int rank = from >> 3;
  if (rank != (mover == WHITE ? 0 : 7) || (from & 7) == 3) return false;
  const int start = STANDARD_START_POSITION[from];
  return start == (mover == WHITE ? MovePiece(last) : -MovePiece(last));
}

// Position-type values of the type-dependent extension.
// clang-format off
constexpr int TYPE_CONTINUING_VALUE[POSITION_TYPE_NONE] = {0, 0, 0, 0, 4, 5, 5, 5, 0, 0, -10, 5, 5, 0, -8, 10, -21, 0};
constexpr int TYPE_CHANGE_VALUE[POSITION_TYPE_NONE] = {0, 0, 32, 16, 128, 64, 64, 32, 32, -32, -192, 128, 128, 0, -128, 256, -384, 32};
// clang-format on

// The endings a change of type is rewarded for (the other types' change
// values are penalties or nothing): a deeper node has room to see such an
// ending through, so its reward grows with the distance.
bool IsGrowingTypeChange(int type) {
  switch (type) {
    case POSITION_EQUAL_MATERIAL:
    case POSITION_ROOK_ENDGAME:
    case POSITION_QUEEN_ENDGAME:
    case POSITION_KNIGHT_KNIGHT:
    case POSITION_KNIGHT_BISHOP:
    case POSITION_BISHOPS_SAME_COLOUR:
    case POSITION_BISHOPS_OPPOSITE_COLOUR:
    case POSITION_LONE_KNIGHT:
    case POSITION_LONE_BISHOP:
    case POSITION_PAWN_ENDGAME:
    case POSITION_OTHER_ENDGAME:
      return true;
    default:
      return false;
  }
}

// Position types where passing is a fair test: zugzwang is too rare there to
// mislead the null move.
bool AllowsNullMove(int type) {
  switch (type) {
    case POSITION_OPENING:
    case POSITION_MIDDLEGAME:
    case POSITION_EQUAL_MATERIAL:
    case POSITION_QUEEN_ENDGAME:
    case POSITION_OTHER_ENDGAME:
      return true;
    default:
      return false;
  }
}

// Endings without rooks or queens: a quick mate is too rare there to pay for
// the mate-threat test.
bool SkipsMateThreatTest(int type) {
  switch (type) {
    case POSITION_KNIGHT_KNIGHT:
    case POSITION_KNIGHT_BISHOP:
    case POSITION_BISHOPS_SAME_COLOUR:
    case POSITION_BISHOPS_OPPOSITE_COLOUR:
    case POSITION_LONE_KNIGHT:
    case POSITION_LONE_BISHOP:
    case POSITION_PAWN_ENDGAME:
      return true;
    default:
      return false;
  }
}

// An extension cap at this value caps nothing.
constexpr int NO_EXTENSION_CAP = 64000;

int Pick(bool full, int full_value, int limited_value) { return full ? full_value : limited_value; }
int CapFromAbove(int value, int cap) { return cap != NO_EXTENSION_CAP && value > cap ? cap : value; }

// Mate scores go into the table relative to the node, so that they read
// right wherever the position comes back.
int ScoreForTable(int score, int ply) {
  if (score >= MATE_THRESHOLD) return score + ply;
  if (score <= -MATE_THRESHOLD) return score - ply;
  return score;
}

}  // namespace

// What one node knows about itself while it runs.
struct SearchTree::Node {
  Move* list_start;
  Move* list_end;  // null until the node has generated its moves
  int bound;
  int distance;
  NodeKind kind;
  int given_type;  // the type the caller passed
  int type;
  int flags;
  int threats;
  Move hash_move;
  int ply;
  uint64_t table_key;  // the position's key in the transposition table
  bool in_check;
  Move last_move;
  int pin_code;
  bool ettc_list;  // the list came from the enhanced cutoff
  // Extensions
  bool full_bonus;
  bool threat_extended;
  int delayed_bonus;
  // Selective techniques
  int razor_reduction;
  bool futility_on;
  int futility_value;
  bool history_pruning;

  Move* ChildListStart() const { return list_end != nullptr ? list_end : list_start; }
};

int SearchTree::NodePositionType(int given_type, Move last_move) const {
  if (last_move == 0) return given_type;
  if (MoveCaptured(last_move) != 0 || MovePromotion(last_move) != 0)
    return ClassifyPositionType(board, given_type);
  if (given_type != 0) return given_type;
  return LeftBackRankStart(last_move, board.side_to_move ^ 1) ? ClassifyPositionType(board, 0) : 0;
}

bool SearchTree::ProbeEndgameDatabases(Node& node, int& result) {
  if (node.ply >= 3 && board.material_units == 0) {
    int r = 0;
    if (OrvexBitbases::ProbeBitbases(board, r)) {
      if (r == 0) {
        result = Answer(DrawScore(), node.bound);
        return true;
      }
      if (r > 0) {
        result = Answer(r + 1 - node.ply, node.bound);
        return true;
      }
      if (r + node.ply < node.bound) {
        result = node.bound - 1;
        return true;
      }
    }
  }
  return ProbeTablebases(node.type, node.kind, node.distance, node.bound, &result);
}

void SearchTree::DetectPin(Node& node) {
  node.pin_code = PIN_NONE;
  if (sp.enable_pin_threat_detection && node.ply >= 2)
    node.pin_code = DetectPinThreat(pin_threat_records, node.last_move, ply_moves[node.ply - 2], board);
  const bool pin = (node.threats & NODE_PIN_THREAT) ||
                   (node.pin_code > 0 && IsWinningPinThreat(pin_threat_records, board, node.pin_code));
  if (!pin) return;
  node.threats |= NODE_PIN_THREAT;
  if (sp.skip_pruning_at_the_next_ply_because_of_pin_threat)
    node.flags |= SKIP_RAZORING_AT_NEXT_PLY | SKIP_EXTENDED_FUTILITY_PRUNING_AT_NEXT_PLY |
                  SKIP_HISTORY_PRUNING_AT_NEXT_PLY;
  else if (sp.skip_pruning_at_this_ply_because_of_pin_threat)
    node.flags |= SKIP_RAZORING | SKIP_EXTENDED_FUTILITY_PRUNING | SKIP_HISTORY_PRUNING;
}

// In check: the perpetual-check detector. Otherwise the stand-pat test; true
// when the static score already reaches the bound.
bool SearchTree::CheckOrStandPat(Node& node) {
  if (node.in_check) {
    if (!sp.enable_perpetual_check_detection) return false;
    const bool test = !(node.flags & SKIP_PERPETUAL_CHECK_TEST) && node.ply >= 3 &&
                      IsCheckingQueenMove(node.last_move) && IsCheckingQueenMove(ply_moves[node.ply - 3]);
    if (!test) {
      ResetPerpetualCheckRecord(perpetual_check_records, node.ply);
    } else if (DetectPerpetualCheck(perpetual_check_records, board)) {
      node.threats |= NODE_PERPETUAL_CHECK_THREAT;
      node.flags |= SKIP_RAZORING_AT_NEXT_PLY | SKIP_EXTENDED_FUTILITY_PRUNING_AT_NEXT_PLY;
    }
    return false;
  }
  const bool in_range =
      node.distance <= 0 ||
      (node.distance <= sp.max_distance_for_stand_pat_checks &&
       (!sp.no_stand_pat_check_if_full_searching_simple_endgames || IsSimpleEndgameType(node.type)));
  if (!in_range || (node.threats & NODE_MATE_THREAT) ||
      (sp.skip_stand_pat_because_of_pin_threat && (node.threats & NODE_PIN_THREAT)))
    return false;
  return StaticScore(node.bound, node.type) >= node.bound;
}

// Returns true when the node has ended; `cutoff` tells a cutoff (result by
// the move loop's end) from an answer in `result`.
bool SearchTree::TryEnhancedCutoff(Node& node, int& result, bool& cutoff) {
  cutoff = false;
  if (!sp.enable_ettc || node.distance <= sp.min_distance_for_ettc ||
      node.distance > sp.max_distance_for_ettc)
    return false;
  if (sp.only_use_ettc_in_endgames && !IsEndgameType(node.type)) return false;
  if (node.kind != CUT_NODE && sp.only_use_ettc_on_cut_nodes) return false;
  if (IsMateScore(node.bound)) return false;
  if (PopCount(board.occupied) > sp.max_pieces_left_for_ettc) return false;
  if ((node.flags & SKIP_ETTC) || (node.threats & NODE_SINGLE_OR_PERPETUAL)) return false;

  Move* end = node.list_start;
  Move hash_move = node.hash_move;
  int score = node.bound - 1;
  int threats = node.threats;
  const bool hit = EnhancedTranspositionCutoff(node.list_start, &end, &hash_move, &score, &threats,
                                               node.bound, node.distance);
  node.list_end = end;
  node.hash_move = hash_move;
  node.threats = threats;
  node.ettc_list = true;
  if (hit) {
    cutoff = true;
    return true;
  }
  if (end == node.list_start) {
    result = score;
    return true;
  }
  return false;
}

// The null move and, when it does not end the node, the mate-threat test in
// the same passed position. True when the node reaches its bound by passing.
bool SearchTree::TryNullMove(Node& node) {
  if ((node.flags & SKIP_NULL_MOVE) || (node.threats & NODE_THREATS) || node.kind == PV_NODE) return false;
  if (node.distance < sp.min_distance_for_null_move) return false;
  if (node.ply < sp.min_ply_for_null_move || node.ply > sp.max_ply_for_null_move || node.in_check)
    return false;
  if (!AllowsNullMove(node.type)) return false;
  if (sp.skip_null_move_if_side_on_move_is_searching_for_mate && PlaysForMate(node.bound)) return false;
  if (sp.skip_null_move_if_enemy_is_searching_for_mate && EnemyPlaysForMate(node.bound)) return false;
  if (MaterialForPruning() + sp.maximum_material_margin_for_null_move < node.bound) return false;

  const int reduction = node.distance >= sp.null_move_reduction_critical_distance
                            ? sp.max_null_move_search_reduction
                            : sp.min_null_move_search_reduction;
  int child_flags = SKIP_NULL_MOVE | SKIP_RECAPTURE_EXTENSION | SKIP_PERPETUAL_CHECK_TEST |
                    SKIP_HISTORY_PRUNING | SKIP_PERPETUAL_CHECK_TEST_AT_NEXT_PLY |
                    SKIP_HISTORY_PRUNING_AT_NEXT_PLY;
  if (sp.skip_enhanced_transposition_cutoff_if_searching_null_move) child_flags |= SKIP_ETTC;
  if (sp.skip_razoring_if_searching_null_move) child_flags |= SKIP_RAZORING;
  if (sp.skip_extended_futility_pruning_if_searching_null_move) child_flags |= SKIP_EXTENDED_FUTILITY_PRUNING;
  if (sp.skip_lmr_at_the_next_depth_if_searching_null_move) child_flags |= SKIP_LMR;
  if (sp.skip_lmr_at_the_depth_after_the_next_if_searching_null_move) child_flags |= SKIP_LMR_AT_NEXT_PLY;

  // The child is tested against -bound, not 1 - bound: passing must keep the
  // score strictly above the bound, one point more than a move needs.
  ply_moves[node.ply] = 0;
  board.MakeNullMove();
  const int r = Search(node.ChildListStart(), -node.bound, node.distance - reduction, NegatedKind(node.kind),
                       node.type, child_flags);
  const int null_score = -r;
  if (node.distance >= sp.min_distance_for_mate_threat_test && null_score == node.bound &&
      !SkipsMateThreatTest(node.type)) {
    int test_distance = sp.maximum_distance_for_null_move_mate_threat_test;
    if (sp.limit_distance_for_null_move_mate_threat_test)
      test_distance = std::min(test_distance, node.distance);
    // The opponent, to move in the passed position, reaches this bound
    // exactly when it mates within the threat's number of its own moves.
    const int test_bound = MateAtPly(node.ply + 2 * sp.extend_if_mate_in_x_moves_threat);
    const int test_flags = SKIP_NULL_MOVE | SKIP_ETTC | SKIP_RECAPTURE_EXTENSION | SKIP_RAZORING |
                           SKIP_EXTENDED_FUTILITY_PRUNING | SKIP_PERPETUAL_CHECK_TEST | SKIP_HISTORY_PRUNING;
    if (Search(node.ChildListStart(), test_bound, test_distance, NegatedKind(node.kind), node.type,
               test_flags) == test_bound)
      node.threats |= NODE_MATE_THREAT;
  }
  board.UnmakeNullMove();
  return null_score == node.bound + 1;
}

void SearchTree::NodeExtensions(Node& node) {
  const int ply = node.ply;
  ply_position_types[ply] = ply_position_types[ply - 1];
  node.full_bonus = false;
  node.threat_extended = false;
  node.delayed_bonus = 0;
  if (!sp.enable_search_extensions) return;

  const bool pv = node.kind == PV_NODE;
  const int m = pv ? sp.min_depth_for_search_extensions_if_searching_pv_move
                   : sp.min_depth_for_search_extensions_if_not_searching_pv_move;
  const bool deep_enough = node.distance >= m;
  if (!deep_enough) {
    node.full_bonus = false;
  } else if (node.distance <= 0 && (pv ? sp.never_full_extension_in_quiescence_if_searching_pv_move
                                       : sp.never_full_extension_in_quiescence_if_not_searching_pv_move)) {
    node.full_bonus = false;
  } else {
    node.full_bonus = search->depth * sp.full_extension_root_depth_related_factor_multiplicator /
                              sp.full_extension_root_depth_related_factor_divisor +
                          sp.full_extension_minimum_depth >=
                      ply;
  }
  const bool full = node.full_bonus;
  int sum = 0;

  // Threats found in this node.
  if (deep_enough) {
    if (node.threats & NODE_MATE_THREAT) {
      sum += Pick(full, sp.full_mate_threat_extension_bonus, sp.limited_mate_threat_extension_bonus);
      node.threat_extended = true;
    }
    if (node.threats & NODE_PERPETUAL_CHECK_THREAT) {
      sum += Pick(full, sp.full_perpetual_check_threat_extension_bonus,
                  sp.limited_perpetual_check_threat_extension_bonus);
      node.threat_extended = true;
    }
    if (node.threats & NODE_PIN_THREAT) {
      if (!sp.always_assume_that_pin_threat_was_hashed && node.pin_code == PIN_RENEWED)
        sum += Pick(full, sp.full_pin_threat_extension_bonus__tightend_pin,
                    sp.limited_pin_threat_extension_bonus__tightend_pin);
      else if (!sp.always_assume_that_pin_threat_was_hashed && node.pin_code == PIN_CREATED)
        sum += Pick(full, sp.full_pin_threat_extension_bonus__new_pin,
                    sp.limited_pin_threat_extension_bonus__new_pin);
      else
        sum += Pick(full, sp.full_pin_threat_extension_bonus__hashed_pin,
                    sp.limited_pin_threat_extension_bonus__hashed_pin);
      node.threat_extended = true;
    }
    if (!(node.threats & (NODE_QUEEN_ATTACKED | NODE_QUEEN_NOT_ATTACKED)))
      node.threats |= IsQueenAttackedByLesserPiece(board) ? NODE_QUEEN_ATTACKED : NODE_QUEEN_NOT_ATTACKED;
    if (node.threats & NODE_QUEEN_ATTACKED) {
      sum += Pick(full, sp.full_queen_attacked_extension_bonus, sp.limited_queen_attacked_extension_bonus);
      node.threat_extended = true;
    }
  }

  // A change of position type after a quiet move.
  if (sp.enable_position_type_dependent_search_extensions && !IsTactical(node.last_move)) {
    const int type = node.type;
    int v;
    if (type == ply_position_types[ply - 1]) {
      v = TYPE_CONTINUING_VALUE[type];
    } else {
      ply_position_types[ply] = type;
      v = TYPE_CHANGE_VALUE[type];
      if (IsGrowingTypeChange(type)) {
        if (node.distance > (pv ? 384 : 512)) v += v / 2;
        if (!pv) v /= 2;
      }
    }
    if (v < 0 || deep_enough) sum += (v > 0 && !full) ? v / 4 : v;
  }
  node.delayed_bonus =
      CapFromAbove(sum, full ? sp.full_delayed_extensions_bonus : sp.limited_delayed_extensions_bonus);
}

// The child's base distance of one move: the node's distance plus its capped
// extensions.
int SearchTree::MoveExtension(const Node& node, Move move, bool& extended) const {
  extended = false;
  if (!sp.enable_search_extensions) return node.distance;
  const bool full = node.full_bonus;
  extended = node.threat_extended;
  int sum = 0;
  const int check = MoveCheckKind(move);
  const int to = MoveTo(move);
  const int from = MoveFrom(move);
  const int piece = MovePiece(move);
  const int captured = MoveCaptured(move);
  const int side = board.side_to_move;
  auto add = [&](int full_value, int limited_value) {
    sum += full ? full_value : limited_value;
    extended = true;
  };

  if (check == 1) add(sp.full_simple_check_extension_bonus, sp.limited_simple_check_extension_bonus);
  if (check == 2) add(sp.full_discovered_check_extension_bonus, sp.limited_discovered_check_extension_bonus);
  if (check == 3) add(sp.full_double_check_extension_bonus, sp.limited_double_check_extension_bonus);

  const Move last = node.last_move;
  if (!(node.flags & SKIP_RECAPTURE_EXTENSION) && captured >= sp.min_captured_piece_for_recapture_extension &&
      PIECE_UNITS[captured] == PIECE_UNITS[MoveCaptured(last)] &&
      (!sp.capture_and_recapture_must_be_on_the_same_sq || to == MoveTo(last)))
    add(sp.full_recapture_extension_bonus, sp.limited_recapture_extension_bonus);

  const int to_rank = to >> 3;
  const int from_rank = from >> 3;
  const bool to_seventh = to_rank == 1 || to_rank == 6;
  if (piece == ROOK && to_seventh && from_rank != 1 && from_rank != 6) {
    const int enemy_king = board.pieces[side ^ 1].king_square;
    if (side == WHITE ? enemy_king >= 48 : enemy_king <= 15)
      add(sp.full_rook_on_7th_rank_extension_bonus, sp.limited_rook_on_7th_rank_extension_bonus);
  }
  if (piece == PAWN && to_seventh) {
    if (!IsEndgameType(node.type))
      add(sp.full_passer_7th_rank_extension_bonus__non_endgame,
          sp.limited_passer_7th_rank_extension_bonus__non_endgame);
    else
      add(sp.full_passer_7th_rank_extension_bonus__endgame,
          sp.limited_passer_7th_rank_extension_bonus__endgame);
  }
  if (piece == PAWN && (side == WHITE ? to_rank == 5 : to_rank == 2) &&
      !(sp.passer_must_reach_6th_rank_by_non_capture_move && captured != 0) &&
      !(bitboard_tables.passed_pawn_mask[side][to] & board.pieces[side ^ 1].pawns)) {
    if (!IsEndgameType(node.type))
      add(sp.full_passer_6th_rank_extension_bonus__non_endgame,
          sp.limited_passer_6th_rank_extension_bonus__non_endgame);
    else
      add(sp.full_passer_6th_rank_extension_bonus__endgame,
          sp.limited_passer_6th_rank_extension_bonus__endgame);
  }
  if (node.threats & NODE_SINGLE_MOVE)
    add(sp.full_single_move_extension_bonus, sp.limited_single_move_extension_bonus);

  const int instant =
      CapFromAbove(sum, full ? sp.full_instant_extensions_bonus : sp.limited_instant_extensions_bonus);
  const int total = CapFromAbove(instant + node.delayed_bonus,
                                 full ? sp.full_total_extensions_bonus : sp.limited_total_extensions_bonus);
  return node.distance + total;
}

void SearchTree::SelectivePreparations(Node& node) {
  node.razor_reduction = 0;
  node.futility_on = false;
  node.futility_value = 0;
  node.history_pruning = false;
  const bool pv = node.kind == PV_NODE;
  const int material = MaterialForPruning();
  const bool mate_bound = PlaysForMate(node.bound);

  auto plain_futility = [&]() {
    if (!(pv ? sp.enable_futility_pruning_if_searching_pv_move
             : sp.enable_futility_pruning_if_not_searching_pv_move))
      return;
    if (mate_bound && sp.skip_futility_pruning_if_searching_for_mate) return;
    const int v = material + sp.futility_pruning_margin;
    if (v < node.bound) {
      node.futility_value = v;
      node.futility_on = true;
    }
  };

  if (node.distance <= 0) {
    plain_futility();
    return;
  }
  if ((sp.disable_selective_techniques_if_threats_exist && (node.threats & NODE_THREATS)) ||
      (sp.disable_selective_techniques_if_searching_simple_endgames && IsSimpleEndgameType(node.given_type)))
    return;

  // Limited razoring: far below the bound, search this node less deeply.
  if ((pv ? sp.enable_limited_razoring_if_searching_pv_move
          : sp.enable_limited_razoring_if_not_searching_pv_move) &&
      node.distance >= sp.min_distance_for_limited_razoring &&
      node.distance <= sp.max_distance_for_limited_razoring && !(node.flags & SKIP_RAZORING) &&
      !(mate_bound && sp.skip_limited_razoring_if_searching_for_mate) &&
      EnemyPieceCount(board) >= sp.minimum_enemy_pieces_left_for_limited_razoring &&
      material + sp.limited_razoring_margin < node.bound) {
    const int reduced = sp.limited_razoring_reduction_independent_of_current_distance
                            ? sp.limited_razoring_static_reduced_distance
                            : node.distance - sp.limited_razoring_dynamic_reduction_factor;
    node.razor_reduction = node.distance - reduced;
    node.distance = reduced;
  }

  if ((pv ? sp.enable_extended_futility_pruning_if_searching_pv_move
          : sp.enable_extended_futility_pruning_if_not_searching_pv_move) &&
      node.distance >= sp.min_distance_for_extended_futility_pruning &&
      node.distance <= sp.max_distance_for_extended_futility_pruning &&
      !(node.flags & SKIP_EXTENDED_FUTILITY_PRUNING) &&
      !(mate_bound && sp.skip_extended_futility_pruning_if_searching_for_mate)) {
    node.futility_value = material + sp.extended_futility_pruning_margin;
    node.futility_on = node.futility_value < node.bound;
  }
  if (node.distance <= sp.max_distance_for_futility_pruning) plain_futility();

  node.history_pruning = !IsEndgameType(node.type) && node.hash_move != 0 && !node.in_check && !pv &&
                         !(node.flags & SKIP_HISTORY_PRUNING) && !(node.threats & NODE_THREATS);
}

// Finds a first move for a node without one by a shallower search of the same
// position. True when the node must end (bound - 1).
bool SearchTree::InternalIterativeDeepening(Node& node) {
  const bool pv = node.kind == PV_NODE;
  if (node.distance <
      (pv ? sp.min_depth_for_iid_if_searching_pv_move : sp.min_depth_for_iid_if_not_searching_pv_move))
    return false;
  int d = node.distance -
          (node.distance < sp.iid_critical_distance ? sp.iid_min_reduction : sp.iid_max_reduction);
  if (!pv) d -= sp.iid_extra_reduction_if_not_searching_pv_move;
  d = std::max(d, 1);
  // The search of the same position must be shallower, or it would recurse
  // at this ply without end.
  if (d >= node.distance) return false;
  int flags = node.flags | SKIP_NULL_MOVE | SKIP_ETTC | SKIP_PERPETUAL_CHECK_TEST | SKIP_HISTORY_PRUNING;
  // Razoring to a fixed distance can raise a node's distance; the reduced
  // search (and its own reduced searches) must not be raised again.
  if (sp.skip_razoring_if_doing_iid || node.razor_reduction < 0) flags |= SKIP_RAZORING;
  if (sp.skip_extended_futility_pruning_if_doing_iid) flags |= SKIP_EXTENDED_FUTILITY_PRUNING;
  Search(node.ChildListStart(), node.bound, d, node.kind, node.given_type, flags);
  const Move found = pv_table[node.ply][0];
  node.hash_move = found != 0 && IsHashMoveUsable(board, found) ? found : 0;

  if (sp.enable_ettc && sp.ettc_should_remove_refuted_moves && node.ettc_list) {
    bool listed = false;
    for (const Move* p = node.list_start; p != node.list_end && node.hash_move != 0; ++p)
      if (PlainMove(*p) == node.hash_move) listed = true;
    if (!listed) return true;
  }
  return false;
}

// One move of the loop: extensions, pruning, reductions, the child search and
// the verification search. `skipped` tells a pruned move.
int SearchTree::SearchMove(Node& node, Move m, int moves_taken, bool& skipped) {
  skipped = true;
  const int distance = node.distance;
  const int bound = node.bound;
  const int check = MoveCheckKind(m);

  if (distance <= 0 && !node.in_check && !(node.threats & NODE_SINGLE_MOVE) &&
      !(sp.always_search_hash_move_in_quiescence && m == node.hash_move) &&
      !IsMoveWorthSearchingInQuiescence(m, distance, bound, node.type, *this))
    return 0;

  bool extended = false;
  int child_base = MoveExtension(node, m, extended);
  int reduction = node.razor_reduction;

  if (node.futility_on && check == 0) {
    int gain = PIECE_VALUE[MoveCaptured(m)];
    if (MovePromotion(m)) gain += PIECE_VALUE[MovePromotion(m)] - PIECE_VALUE[PAWN];
    if (node.futility_value + gain < bound) return 0;
  }
  if (node.history_pruning && !extended && moves_taken >= 10 && !IsTactical(m) &&
      HistoryTable::Count(*history, node.ply, board.side_to_move, m) == 0) {
    if (sp.enable_aggressive_history_pruning && distance >= 193 && distance <= 639) return 0;
    child_base -= 3 * ONE_PLY;
    reduction += 3 * ONE_PLY;
  }
  if (sp.enable_late_move_reduction && (!extended || !sp.skip_late_move_reduction_if_extended) &&
      distance >= 3 * ONE_PLY && check == 0 && !(node.flags & SKIP_LMR) && moves_taken >= 3 &&
      !(node.threats & NODE_THREATS) &&
      !(sp.skip_late_move_reduction_if_in_principal_variation && node.kind == PV_NODE) && !node.in_check) {
    const int r = (sp.enable_extended_late_move_reduction && distance >= 5 * ONE_PLY &&
                   IsTactical(node.hash_move) && moves_taken >= 7 && !IsTactical(m))
                      ? sp.extended_late_move_reduction
                      : sp.standard_late_move_reduction;
    child_base -= r;
    reduction += r;
  }
  skipped = false;

  ply_moves[node.ply] = m;
  board.MakeMove(m);
  // The child probes the table first thing and mostly evaluates soon after:
  // both entries load meanwhile.
  transposition_table.Prefetch(TranspositionKey(board));
  evaluator->PrefetchHashEntry(board.Key());
  int child_flags = (node.flags & NEXT_PLY_FLAGS) >> NEXT_PLY_FLAG_SHIFT;
  if (check == 3) child_flags |= SKIP_RECAPTURE_EXTENSION;
  if (check != 0 && sp.skip_razoring_when_last_move_was_a_check) child_flags |= SKIP_RAZORING_AT_NEXT_PLY;
  if (check != 0 && sp.skip_extended_futility_pruning_when_last_move_was_a_check)
    child_flags |= SKIP_EXTENDED_FUTILITY_PRUNING_AT_NEXT_PLY;
  const NodeKind child_kind = moves_taken == 0 ? NegatedKind(node.kind) : CUT_NODE;
  Move* child_start = node.ChildListStart();
  int score = -Search(child_start, 1 - bound, child_base - ONE_PLY, child_kind, node.type, child_flags);
  if (score >= bound && sp.enable_verification_search && reduction > 0)
    score = -Search(child_start, 1 - bound, child_base - ONE_PLY + reduction,
                    node.kind == PV_NODE ? PV_NODE : ALL_NODE, node.type, child_flags);
  board.UnmakeMove(m);
  return score;
}

void SearchTree::PrefetchChildEntries(Move move) const {
  const uint64_t key = board.KeyAfterMove(move);
  transposition_table.Prefetch(TranspositionKey(key, board.FiftyMoveCounterAfter(move)));
  evaluator->PrefetchHashEntry(key);
}

namespace {

// Swaps the highest-scored move of [first, end) to `first`; the earliest of
// equal ones wins.
void BringBestForward(Move* first, Move* end) {
  Move* best = first;
  for (Move* p = first + 1; p < end; ++p)
    if (*p > *best) best = p;
  std::swap(*first, *best);
}

}  // namespace

int SearchTree::MoveLoop(Node& node) {
  // Below any score a searched move can bring: it stands only while no move
  // has been searched.
  int best_score = -INFINITE_SCORE;
  Move best_move = 0;
  int taken = 0;

  // Returns true on a cutoff.
  auto take = [&](Move m) {
    bool skipped = false;
    const int score = SearchMove(node, m, taken, skipped);
    ++taken;
    if (skipped) return false;
    if (score > best_score) {
      best_score = score;
      best_move = m;
      UpdatePrincipalVariation(pv_table, m, node.ply);
      if (score >= node.bound) return true;
    }
    if (node.kind == CUT_NODE) node.kind = ALL_NODE;
    return false;
  };

  // The hash move first, before any generation.
  if (node.hash_move != 0) {
    if (take(node.hash_move)) return EndCutoff(node, best_move);
    if (node.threats & NODE_SINGLE_MOVE) return EndFailLow(node, best_score, best_move);
  }

  // Generate unless the enhanced cutoff already did.
  if (node.list_end == nullptr) {
    if (!HasRoomForList(node.list_start)) return EndFailLow(node, best_score, best_move);
    Move* end = node.list_start;
    int score = 0;
    const NodeMoves result = GenerateNodeMoves(node.list_start, &end, node.distance, node.bound, &score);
    node.list_end = end;
    if (result == NO_LEGAL_MOVE) return score;
    if (result == SINGLE_LEGAL_MOVE) {
      node.threats |= NODE_SINGLE_MOVE;
      if (!sp.enable_search_extensions && node.hash_move != 0) return EndFailLow(node, best_score, best_move);
      if (take(PlainMove(node.list_start[0]))) return EndCutoff(node, best_move);
      return EndFailLow(node, best_score, best_move);
    }
    if (end == node.list_start) return node.bound - 1;
  }

  // The list lies in [list_start, end); children start past the full list.
  Move* end = node.list_end;
  const bool ordered = node.distance > 0 || node.in_check;
  MovePicker picker;
  Move* block_begin = node.list_start;
  Move* block_end = node.list_start;
  for (;;) {
    bool in_order;
    bool last_block;
    if (ordered) {
      const PickResult code =
          PickNextMove(picker, node.list_start, end, block_begin, block_end, node.bound, node.hash_move,
                       node.kind, killers[node.ply][0], killers[node.ply][1], *history, node.type, *this);
      in_order = code != PICK_BEST_LAST;
      last_block = code != PICK_IN_ORDER_MORE;
    } else {
      ScoreTacticalMoves(node.list_start, end, node.hash_move, killers[node.ply][0], killers[node.ply][1],
                         node.bound, *this);
      block_begin = node.list_start;
      block_end = end;
      in_order = false;
      last_block = true;
    }
    // The move after the current one is chosen before the current one is
    // searched (the list does not change meanwhile), so that its child's
    // bucket loads during the search of this one.
    if (!in_order && block_begin < block_end) BringBestForward(block_begin, block_end);
    for (Move* cursor = block_begin; cursor < block_end; ++cursor) {
      Move* const next = cursor + 1;
      if (next < block_end) {
        if (!in_order) BringBestForward(next, block_end);
        PrefetchChildEntries(PlainMove(*next));
      }
      if (take(PlainMove(*cursor))) return EndCutoff(node, best_move);
    }
    if (last_block) break;
  }
  return EndFailLow(node, best_score, best_move);
}

int SearchTree::EndCutoff(Node& node, Move best) {
  best = PlainMove(best);
  AddKiller(node.ply, best);
  if (!(sp.no_history_bonus_for_tactical_moves && IsTactical(best)))
    HistoryTable::Update(*history, best, board.side_to_move, node.distance, node.ply);
  StoreNode(node, best, node.bound, true);
  return node.bound;
}

int SearchTree::EndFailLow(Node& node, int best_score, Move best) {
  // Every move was skipped or pruned: nothing is known worth storing.
  if (best_score == -INFINITE_SCORE) return node.bound - 1;
  StoreNode(node, best, best_score, false);
  return node.bound - 1;
}

void SearchTree::StoreNode(const Node& node, Move best, int score, bool reached) {
  if (node.distance < sp.required_distance_to_store_hashtables) return;
  const int s = ScoreForTable(score, node.ply);
  const int depth = std::clamp(node.distance, -STORED_DEPTH_LIMIT, STORED_DEPTH_LIMIT);
  TRANSPOSITION_ENTRY entry;
  entry.key = node.table_key;
  entry.data = (uint64_t(PlainMove(best)) & TRANSPOSITION_ENTRY::MOVE_MASK) |
               (uint64_t(reached ? 1 : 0) << TRANSPOSITION_ENTRY::LOWER_IS_DEEPER_SHIFT) |
               ((uint64_t(node.type) & TRANSPOSITION_ENTRY::POSITION_TYPE_MASK)
                << TRANSPOSITION_ENTRY::POSITION_TYPE_SHIFT) |
               (uint64_t(node.threats & NODE_STORED_FLAGS) << TRANSPOSITION_ENTRY::NODE_FLAGS_SHIFT);
  if (reached) {
    entry.lower_bound = int16_t(s);
    entry.lower_depth = int16_t(depth);
    entry.upper_bound = INFINITE_SCORE;
    entry.upper_depth = UNSEARCHED_DEPTH;
  } else {
    entry.lower_bound = -INFINITE_SCORE;
    entry.lower_depth = UNSEARCHED_DEPTH;
    entry.upper_bound = int16_t(s);
    entry.upper_depth = int16_t(depth);
  }
  transposition_table.Store(entry);
}

// Builds with debug checks verify what every node takes from its caller;
// other builds pay nothing.
void SearchTree::CheckNodeArguments([[maybe_unused]] const Move* list_start, [[maybe_unused]] int bound,
                                    [[maybe_unused]] int distance, [[maybe_unused]] NodeKind kind,
                                    [[maybe_unused]] int position_type, [[maybe_unused]] int flags) const {
#if ORVEX_DEBUG_CHECKS
  CHECKED_ASSERT(board.ply >= 1 && board.ply < SEARCH_PLIES, "a node's ply lies within the per-ply tables");
  CHECKED_ASSERT(list_start >= move_stack && list_start <= move_stack + MOVE_STACK_SIZE,
                 "a node's list starts on the move stack");
  CHECKED_ASSERT(bound >= -NODE_BOUND_LIMIT && bound <= NODE_BOUND_LIMIT, "bound " + std::to_string(bound));
  CHECKED_ASSERT(distance >= -NODE_DISTANCE_LIMIT && distance <= NODE_DISTANCE_LIMIT,
                 "distance " + std::to_string(distance));
  CHECKED_ASSERT(kind == ALL_NODE || kind == PV_NODE || kind == CUT_NODE, "kind " + std::to_string(kind));
  CHECKED_ASSERT(position_type >= POSITION_OPENING && position_type < POSITION_TYPE_NONE,
                 "position type " + std::to_string(position_type));
  CHECKED_ASSERT((flags & ~NODE_FLAG_MASK) == 0, "flags " + std::to_string(flags));
#endif
}

int SearchTree::Search(Move* list_start, int bound, int distance, NodeKind kind, int position_type,
                       int flags) {
  const int ply = board.ply;
  CheckNodeArguments(list_start, bound, distance, kind, position_type, flags);
  // 1. Ply limit: the per-ply tables end here, so the node answers unsearched.
  if (ply >= SEARCH_PLY_LIMIT) return bound - 1;
  // 2. Node counting: the clock is read only when the countdown runs out,
  // never per node.
  CountNode();
  // 3. Per-ply resets: this ply's line starts empty, and history counts of
  // a ply group from another part of the tree would mislead the ordering.
  pv_table[ply][0] = 0;
  if (ply % 8 == 0) HistoryTable::ResetGroup(*history, ply);
  // 4. Mate-distance bounds: no score here can beat mating at the next ply or
  // fall below being mated now, so such bounds are answered unsearched.
  if (bound <= MatedAtPly(ply)) return bound;
  if (bound >= MateAtPly(ply)) return bound - 1;
  // 5. Draw by rule: the game ends here, whatever the moves would give,
  // unless the side to move is already mated: a mate on the hundredth
  // half-move stands against the draw rules. An ending the material draws
  // where a mate is still possible is searched for that mate, every other
  // line of it scoring the draw.
  if (board.IsDrawnWhateverFollows()) return DrawnNodeAnswer(bound);

  Node node{};
  node.list_start = list_start;
  node.list_end = nullptr;
  node.bound = bound;
  node.distance = distance;
  node.kind = kind;
  node.given_type = position_type;
  node.type = position_type;
  node.flags = flags;
  node.ply = ply;
  node.table_key = TranspositionKey(board);
  node.in_check = board.State().in_check != 0;
  node.last_move = ply >= 1 ? ply_moves[ply - 1] : 0;

  // 6. Transposition table: an earlier search of this position may answer
  // the question outright, or at least offer a first move, its type and its
  // threats. A stored mate answers as one only where it lands by the
  // hundredth half-move from this node's count. A stored move is used only
  // when it is playable here, so a key collision cannot reach the board.
  bool type_known = false;
  if (distance >= sp.required_distance_to_probe_hashtables) {
    int move = 0, stored_type = 0, stored_flags = 0;
    const TranspositionProbe probe =
        transposition_table.Probe(node.table_key, ply, board.State().fifty_move_counter, distance, bound,
                                  move, stored_type, stored_flags);
    if (probe == PROBE_BELOW_BOUND || probe == PROBE_REACHES_BOUND) {
      pv_table[ply][0] = Move(move);
      pv_table[ply][1] = 0;
      return probe == PROBE_REACHES_BOUND ? bound : bound - 1;
    }
    if (probe == PROBE_UNDECIDED && stored_type < POSITION_TYPE_NONE &&
        (move == 0 || IsHashMoveUsable(board, Move(move)))) {
      node.hash_move = Move(move);
      node.type = stored_type;
      node.threats = stored_flags & NODE_STORED_FLAGS;
      type_known = true;
      // The hash move is searched first, after the evaluation and the other
      // steps below: its child's bucket has time to arrive.
      if (move != 0) PrefetchChildEntries(Move(move));
    }
  }
  // No room for another move list on this line: answer as at the ply limit.
  if (!HasRoomForList(list_start)) return bound - 1;

  // 7. Position type: it chooses the evaluation and many rules below, and it
  // changes only when material leaves the board or the opening is left.
  if (!type_known) node.type = NodePositionType(position_type, node.last_move);

  // 8. Endgame databases: an exact result beats any search.
  if (IsEndgameType(node.type)) {
    int result = 0;
    if (ProbeEndgameDatabases(node, result)) return result;
  }
  // 9. Pin threat: a pin the last move created may win material beyond the
  // horizon, so pruning must not hide it.
  DetectPin(node);
  // 10. In check, the perpetual-check detector, since repeated queen checks
  // can hold a lost position. Otherwise stand pat: a static score that
  // already reaches the bound ends the node, the side to move being assumed
  // to have a move that keeps it.
  if (CheckOrStandPat(node)) return bound;
  // 11. Enhanced transposition cutoff: a child already known to refute the
  // bound ends the node before any move is searched.
  {
    int result = 0;
    bool cutoff = false;
    if (TryEnhancedCutoff(node, result, cutoff)) return cutoff ? EndCutoff(node, node.hash_move) : result;
  }
  // 12. Null move: a position that stays above the bound even after passing
  // needs no search of its moves; the same passed position shows whether the
  // opponent threatens mate.
  if (TryNullMove(node)) return bound;
  // 13. Node-wide extensions: threats and changes of position type deepen
  // every move of the node, so forcing lines are searched to their end.
  NodeExtensions(node);
  // 14. Selective preparations: a node far below its bound may be searched
  // less deeply, and its hopeless moves skipped (may lower the distance).
  SelectivePreparations(node);
  // 15. Internal iterative deepening: a shallower search of the same
  // position finds a first move, since a good first move makes the rest cheap.
  if (node.hash_move == 0 && InternalIterativeDeepening(node)) return bound - 1;
  // 16-19. The move loop, ending in a cutoff or a fail low, and the store
  // that lets the next visit of the position answer at step 6.
  return MoveLoop(node);
}
