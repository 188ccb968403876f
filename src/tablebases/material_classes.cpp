/*
 * Expands MATERIAL_CLASS_ROWS at compile time into TABLEBASE_DESCRIPTORS, one record per class 0
 * to 110. Each record carries the row's number, flags, name and entry counts. Every class except 0
 * also gets its two ClassIndexFunction instantiations, one per table side.
 */
#include "tablebases/material_classes.h"

#include <utility>

#include "tablebases/index_functions.h"

namespace NalimovTablebases {

namespace {

template <int CLASS>
constexpr TablebaseDescriptor MakeDescriptor() {
  constexpr MaterialClassRow row = MATERIAL_CLASS_ROWS[CLASS];
  TablebaseDescriptor d{
      row.class_number, row.flags, {nullptr, nullptr}, {}, {row.entry_count[0], row.entry_count[1]}};
  if constexpr (CLASS != 0) {
    d.index_function[0] = &ClassIndexFunction<CLASS, 0>;
    d.index_function[1] = &ClassIndexFunction<CLASS, 1>;
  }
  // Copying at most seven characters leaves name[7] at the zero set by the braces above, so the
  // name stays terminated.
  for (int i = 0; row.name[i] != '\0' && i < 7; ++i) d.name[i] = row.name[i];
  return d;
}

template <int... CLASSES>
constexpr std::array<TablebaseDescriptor, sizeof...(CLASSES)> MakeDescriptors(
    std::integer_sequence<int, CLASSES...>) {
  return {MakeDescriptor<CLASSES>()...};
}

}  // namespace

constinit const std::array<TablebaseDescriptor, MATERIAL_CLASS_COUNT + 1> TABLEBASE_DESCRIPTORS =
    MakeDescriptors(std::make_integer_sequence<int, MATERIAL_CLASS_COUNT + 1>{});

}  // namespace NalimovTablebases
