// Placeholder until the Nalimov layer lands: no tablebases are ever loaded.
#include "tablebases/tablebase_probe.h"

namespace OrvexTablebases {

int ProbeTablebases(const Board&, int&) { return 0; }

bool IsTablebaseMateDistant(const Board&) { return false; }

}  // namespace OrvexTablebases
