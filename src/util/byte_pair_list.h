// A list of (key, value) signed-byte pairs in a caller-owned buffer, ended by
// a zero key. Used for the evaluation's extra knight squares; no bounds are
// checked, the owner sizes the buffer.
#pragma once

#include <cstdint>

inline void AppendBytePair(std::int8_t* buffer, int key, int value) {
  while (buffer[0] != 0) buffer += 2;
  buffer[0] = static_cast<std::int8_t>(key);
  buffer[1] = static_cast<std::int8_t>(value);
  buffer[2] = 0;
}

// Value of the (index + 1)-th pair with this key; the pair must exist.
inline int FindBytePair(const std::int8_t* buffer, int key, int index) {
  for (;; buffer += 2) {
    if (buffer[0] == key && index-- == 0) return buffer[1];
  }
}

inline void AppendBytePair(char* buffer, int key, int value) {
  AppendBytePair(reinterpret_cast<std::int8_t*>(buffer), key, value);
}
inline int FindBytePair(const char* buffer, int key, int index) {
  return FindBytePair(reinterpret_cast<const std::int8_t*>(buffer), key, index);
}
