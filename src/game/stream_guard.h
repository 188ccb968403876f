// Exception mask of a stream during a FEN or PGN read or write.
#pragma once

#include <ios>

// Saves a stream's exception mask, sets bad and fail, and restores it on
// every path out of the scope.
class StreamExceptionGuard {
 public:
  explicit StreamExceptionGuard(std::ios& stream) : stream_(stream), saved_(stream.exceptions()) {
    try {
      stream_.exceptions(std::ios::badbit | std::ios::failbit);
    } catch (const std::ios::failure&) {
      // A stream already failed throws at once; the mask is put back first.
      Restore();
      throw;
    }
  }
  ~StreamExceptionGuard() { Restore(); }
  StreamExceptionGuard(const StreamExceptionGuard&) = delete;
  StreamExceptionGuard& operator=(const StreamExceptionGuard&) = delete;

 private:
  void Restore() {
    try {
      stream_.exceptions(saved_);
    } catch (const std::ios::failure&) {
      // The mask is set even when it throws; the caller reports the failure.
    }
  }

  std::ios& stream_;
  std::ios::iostate saved_;
};
