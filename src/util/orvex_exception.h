// Base of every exception that carries a message text.
#pragma once

#include <string>
#include <utility>

class OrvexException {
 public:
  explicit OrvexException(std::string message) : message_(std::move(message)) {}
  virtual ~OrvexException() = 0;

  virtual const std::string& What() const { return message_; }

 private:
  std::string message_;
};

inline OrvexException::~OrvexException() = default;
