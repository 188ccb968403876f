// The 110 material classes of the Nalimov tables: name, same-material flag,
// the index function and the entry count for each side to move.
#pragma once

#include <array>
#include <cstdint>

namespace NalimovTablebases {

// (first side's list, second side's list, en-passant square or 64, invert flag)
// -> entry index. Each list holds 16 squares: pawns 0-2, knights 3-5,
// bishops 6-8, rooks 9-11, queens 12-14, king 15.
using TablebaseIndexFunction = uint64_t (*)(const int32_t* first, const int32_t* second, int32_t en_passant,
                                            int32_t invert);

// Classes are numbered 1 to 110. Arrays hold one more record so that a class number indexes them
// directly, with record 0 as the placeholder.
constexpr int MATERIAL_CLASS_COUNT = 110;
// The list has five kinds of three slots each, starting at kind*3, plus the king at slot 15. Three
// slots per kind is why ReadColour refuses a fourth man of a kind.
constexpr int PIECE_LIST_SIZE = 16;
constexpr int KING_SLOT = 15;
// This is one past the last square 0..63, passed as the en-passant argument when there is none.
constexpr int32_t NO_EN_PASSANT = 64;
// The flag is set only in rows 0, 8, 11, 15 and 20. For those rows, TableSide sends both sides to
// move to table 0, and EnterMaterial skips the colour-exchanged entry.
constexpr uint8_t SAME_MATERIAL_FLAG = 1;

// First list slot of each man kind, indexed by piece type (1 pawn ... 5 queen).
constexpr int FIRST_SLOT_OF_TYPE[6] = {-1, 0, 3, 6, 9, 12};

// The constant facts of one class, in class-number order.
struct MaterialClassRow {
  int32_t class_number;
  // Holds either SAME_MATERIAL_FLAG or 0.
  uint8_t flags;
  // The name lists the king and White's men, then the king and Black's men, strongest man first.
  // CountsOfClass derives the material key from it, and RegisterTableFiles builds file names from
  // it.
  const char* name;
  // These are the entries of the table for side 0 and side 1. A file's length, or its decompressed
  // total, must equal the count for its table side, or the file is refused. Flagged rows repeat
  // one count in both places.
  uint64_t entry_count[2];
};

// Row n has class_number n. Classes 1-5 have three men, 6-35 four and 36-110 five.
// MenOfLargestClass relies on these boundaries, so new rows must keep this order.
inline constexpr MaterialClassRow MATERIAL_CLASS_ROWS[MATERIAL_CLASS_COUNT + 1] = {
    {0, 1, "kk", {0, 0}},
    {1, 0, "kpk", {81664, 84012}},
    {2, 0, "knk", {26282, 28644}},
    {3, 0, "kbk", {27243, 28644}},
    {4, 0, "krk", {27030, 28644}},
    {5, 0, "kqk", {25629, 28644}},
    {6, 0, "kpkp", {3863492, 3863492}},
    {7, 0, "knkp", {4931904, 4981504}},
    {8, 1, "knkn", {1603202, 1603202}},
    {9, 0, "kbkp", {5112000, 4981504}},
    {10, 0, "kbkn", {1661823, 1603202}},
    {11, 1, "kbkb", {1661823, 1661823}},
    {12, 0, "krkp", {5072736, 4981504}},
    {13, 0, "krkn", {1649196, 1603202}},
    {14, 0, "krkb", {1649196, 1661823}},
    {15, 1, "krkr", {1649196, 1649196}},
    {16, 0, "kqkp", {4810080, 4981504}},
    {17, 0, "kqkn", {1563735, 1603202}},
    {18, 0, "kqkb", {1563735, 1661823}},
    {19, 0, "kqkr", {1563735, 1649196}},
    {20, 1, "kqkq", {1563735, 1563735}},
    {21, 0, "kppk", {1806671, 1912372}},
    {22, 0, "knpk", {4648581, 5124732}},
    {23, 0, "knnk", {735304, 873642}},
    {24, 0, "kbpk", {4817128, 5124732}},
    {25, 0, "kbnk", {1550620, 1747284}},
    {26, 0, "kbbk", {789885, 873642}},
    {27, 0, "krpk", {4779530, 5124732}},
    {28, 0, "krnk", {1538479, 1747284}},
    {29, 0, "krbk", {1594560, 1747284}},
    {30, 0, "krrk", {777300, 873642}},
    {31, 0, "kqpk", {4533490, 5124732}},
    {32, 0, "kqnk", {1459616, 1747284}},
    {33, 0, "kqbk", {1512507, 1747284}},
    {34, 0, "kqrk", {1500276, 1747284}},
    {35, 0, "kqqk", {698739, 873642}},
    {36, 0, "kppkp", {84219361, 89391280}},
    {37, 0, "kppkn", {108400260, 115899744}},
    {38, 0, "kppkb", {108400260, 120132000}},
    {39, 0, "kppkr", {108400260, 119209296}},
    {40, 0, "kppkq", {108400260, 113036880}},
    {41, 0, "knpkp", {219921779, 231758952}},
    {42, 0, "knpkn", {278914860, 295914240}},
    {43, 0, "knpkb", {278914860, 306720000}},
    {44, 0, "knpkr", {278914860, 304369920}},
    {45, 0, "knpkq", {278914860, 288610560}},
    {46, 0, "knnkp", {137991648, 149445120}},
    {47, 0, "knnkn", {44118240, 48096060}},
    {48, 0, "knnkb", {44118240, 49854690}},
    {49, 0, "knnkr", {44118240, 49475880}},
    {50, 0, "knnkq", {44118240, 46912050}},
    {51, 0, "kbpkp", {227896016, 231758952}},
    {52, 0, "kbpkn", {289027680, 295914240}},
    {53, 0, "kbpkb", {289027680, 306720000}},
    {54, 0, "kbpkr", {289027680, 304369920}},
    {55, 0, "kbpkq", {289027680, 288610560}},
    {56, 0, "kbnkp", {290989584, 298890240}},
    {57, 0, "kbnkn", {93037200, 96192120}},
    {58, 0, "kbnkb", {93037200, 99709380}},
    {59, 0, "kbnkr", {93037200, 98951760}},
    {60, 0, "kbnkq", {93037200, 93824100}},
    {61, 0, "kbbkp", {148223520, 149445120}},
    {62, 0, "kbbkn", {47393100, 48096060}},
    {63, 0, "kbbkb", {47393100, 49854690}},
    {64, 0, "kbbkr", {47393100, 49475880}},
    {65, 0, "kbbkq", {47393100, 46912050}},
    {66, 0, "krpkp", {226121876, 231758952}},
    {67, 0, "krpkn", {286777440, 295914240}},
    {68, 0, "krpkb", {286777440, 306720000}},
    {69, 0, "krpkr", {286777440, 304369920}},
    {70, 0, "krpkq", {286777440, 288610560}},
    {71, 0, "krnkp", {288692928, 298890240}},
    {72, 0, "krnkn", {92308740, 96192120}},
    {73, 0, "krnkb", {92308740, 99709380}},
    {74, 0, "krnkr", {92308740, 98951760}},
    {75, 0, "krnkq", {92308740, 93824100}},
    {76, 0, "krbkp", {299203200, 298890240}},
    {77, 0, "krbkn", {95673600, 96192120}},
    {78, 0, "krbkb", {95673600, 99709380}},
    {79, 0, "krbkr", {95673600, 98951760}},
    {80, 0, "krbkq", {95673600, 93824100}},
    {81, 0, "krrkp", {145901232, 149445120}},
    {82, 0, "krrkn", {46658340, 48096060}},
    {83, 0, "krrkb", {46658340, 49854690}},
    {84, 0, "krrkr", {46658340, 49475880}},
    {85, 0, "krrkq", {46658340, 46912050}},
    {86, 0, "kqpkp", {214481388, 231758952}},
    {87, 0, "kqpkn", {272015040, 295914240}},
    {88, 0, "kqpkb", {272015040, 306720000}},
    {89, 0, "kqpkr", {272015040, 304369920}},
    {90, 0, "kqpkq", {272015040, 288610560}},
    {91, 0, "kqnkp", {273904512, 298890240}},
    {92, 0, "kqnkn", {87576960, 96192120}},
    {93, 0, "kqnkb", {87576960, 99709380}},
    {94, 0, "kqnkr", {87576960, 98951760}},
    {95, 0, "kqnkq", {87576960, 93824100}},
    {96, 0, "kqbkp", {283818240, 298890240}},
    {97, 0, "kqbkn", {90750420, 96192120}},
    {98, 0, "kqbkb", {90750420, 99709380}},
    {99, 0, "kqbkr", {90750420, 98951760}},
    {100, 0, "kqbkq", {90750420, 93824100}},
    {101, 0, "kqrkp", {281568240, 298890240}},
    {102, 0, "kqrkn", {90038460, 96192120}},
    {103, 0, "kqrkb", {90038460, 99709380}},
    {104, 0, "kqrkr", {90038460, 98951760}},
    {105, 0, "kqrkq", {90038460, 93824100}},
    {106, 0, "kqqkp", {131170128, 149445120}},
    {107, 0, "kqqkn", {41944320, 48096060}},
    {108, 0, "kqqkb", {41944320, 49854690}},
    {109, 0, "kqqkr", {41944320, 49475880}},
    {110, 0, "kqqkq", {41944320, 46912050}},
};

// This is the runtime form of a row, produced by MakeDescriptor with the index functions added.
struct TablebaseDescriptor {
  int32_t class_number;
  uint8_t flags;
  // Indexed by the side to move after any colour exchange; the pointers are null only in record 0.
  // For a flagged class both pointers are set, although its entries come from table side 0.
  TablebaseIndexFunction index_function[2];
  // The longest name has five letters, so eight bytes leave room for the terminator.
  char name[8];
  uint64_t entry_count[2];

  bool IsSameMaterial() const { return (flags & SAME_MATERIAL_FLAG) != 0; }
};

// Records 0 (the placeholder "kk", no index functions) to 110.
extern const std::array<TablebaseDescriptor, MATERIAL_CLASS_COUNT + 1> TABLEBASE_DESCRIPTORS;

// The table side that holds a class's entries for a side to move: the first
// side's table serves both sides of a same-material class.
inline int TableSide(int class_number, int side) {
  // Class 15 (krkr, flagged) with side 1 gives 0, while class 12 (krkp) with side 1 gives 1.
  // class_number must lie in 0..110, because std::array's operator[] does no range check.
  return TABLEBASE_DESCRIPTORS[class_number].IsSameMaterial() ? 0 : side;
}

}  // namespace NalimovTablebases
