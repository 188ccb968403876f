// Typed setting variables: a named boolean or integer setting holding one
// value or a fixed-length array, parsed from and rendered as value text.
// Only the settings commands use them; the search reads the plain globals.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "util/orvex_exception.h"

namespace OptimizeInterface {

class DataType {
 public:
  class DataTypeException : public OrvexException {
   public:
    explicit DataTypeException(const std::string& message) : OrvexException(message) {}
  };

  DataType(const std::string& name, int size, bool initialised);
  virtual ~DataType();
  DataType(const DataType&) = delete;
  DataType& operator=(const DataType&) = delete;

  // Replaces all values by those of a value text; nothing changes on failure.
  virtual void Parse(const std::string& value_text) = 0;
  // The values separated by single blanks.
  virtual std::string ValueText() const = 0;
  virtual std::string TypeName() const noexcept = 0;
  virtual std::string MinText() const noexcept = 0;
  virtual std::string MaxText() const noexcept = 0;

  const std::string& Name() const { return name_; }
  int Size() const { return size_; }
  bool IsInitialised() const { return initialised_; }

 protected:
  // Splits a value text into exactly Size() white-space separated tokens.
  void SplitValueTokens(const std::string& value_text, std::vector<std::string>& tokens) const;
  void CheckInitialised() const;
  void CheckIndex(int index) const;
  // A size above one keeps the values in an owned array.
  bool IsArray() const { return size_ > 1; }

  std::string name_;
  int size_;
  bool initialised_;
};

class Boolean : public DataType {
 public:
  Boolean(bool value, const std::string& name);
  Boolean(const std::string& name, int size);
  ~Boolean() override;

  void Parse(const std::string& value_text) override;
  std::string ValueText() const override;
  std::string TypeName() const noexcept override;
  std::string MinText() const noexcept override;
  std::string MaxText() const noexcept override;

  void Set(bool value);
  void SetValues(const std::deque<bool>& values);
  bool Get(int index) const;

 private:
  union {
    bool single;
    bool* array;
  } value_;
};

class Integer : public DataType {
 public:
  Integer(int value, const std::string& name, int min, int max);
  Integer(const std::string& name, int min, int max, int size);
  ~Integer() override;

  void Parse(const std::string& value_text) override;
  std::string ValueText() const override;
  std::string TypeName() const noexcept override;
  std::string MinText() const noexcept override;
  std::string MaxText() const noexcept override;

  void Set(int value);
  void SetValues(const std::vector<int>& values);
  int Get(int index) const;
  void CheckBounds(int value) const;

 private:
  union {
    int single;
    int* array;
  } value_;
  int min_;
  int max_;
};

}  // namespace OptimizeInterface
