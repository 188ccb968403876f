// Checking the bitbases against the Nalimov tablebases, position by position:
// the built-in single-pawn table ("single_pawn"), "kp_kp.obb" ("two_pawns")
// and "kpp_kp_ram.obb" ("rammed_pawn").
#pragma once

#include <string>

#include "util/orvex_exception.h"

struct Board;

namespace OrvexGenerator {

// Result codes of a verification.
constexpr int VERIFICATION_FAILED = 0;
constexpr int VERIFICATION_PASSED = 1;
constexpr int VERIFICATION_SKIPPED = 2;

inline const std::string VERIFICATION_SINGLE_PAWN = "single_pawn";
inline const std::string VERIFICATION_TWO_PAWNS = "two_pawns";
inline const std::string VERIFICATION_RAMMED_PAWN = "rammed_pawn";

// Receives the course of a verification. The board is valid only during the
// call. Answering false from OnWrongResult or OnPositionNotFound stops the
// verification at once, without OnFinish: the handler reports the end itself.
class VerificationHandler {
 public:
  virtual ~VerificationHandler() {}
  virtual void OnStart(const std::string& name) = 0;
  virtual void OnFinish(const std::string& name, int result) = 0;
  virtual void OnPositionVerified(const Board& board) = 0;
  virtual bool OnWrongResult(const Board& board) = 0;
  virtual bool OnPositionNotFound(const Board& board) = 0;
};

// Writes nothing but the first failure, to the log, and stops there.
class SilentVerificationHandler : public VerificationHandler {
 public:
  void OnStart(const std::string& name) override;
  void OnFinish(const std::string& name, int result) override;
  void OnPositionVerified(const Board& board) override;
  bool OnWrongResult(const Board& board) override;
  bool OnPositionNotFound(const Board& board) override;
};

class VerificationFailed : public OrvexException {
 public:
  explicit VerificationFailed(const std::string& text) : OrvexException(text) {}
};

// Each returns VERIFICATION_FAILED, _PASSED or _SKIPPED; throws
// VerificationFailed when the tablebases are not loaded or lack the ending.
int VerifySinglePawnBitbase(VerificationHandler& handler);
int VerifyTwoPawnsBitbase(VerificationHandler& handler);
int VerifyRammedPawnBitbase(VerificationHandler& handler);

// The position and the reason, to the log only.
void LogVerificationFailure(const Board& board, const std::string& reason);

}  // namespace OrvexGenerator
