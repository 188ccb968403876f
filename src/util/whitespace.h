// Delimiter set shared by the tokenizer and the line-oriented parsers.
#pragma once

#include <string>

inline const std::string WHITESPACE = " \t\r\n";
