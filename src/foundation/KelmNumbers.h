// Numbers of any length written as digit texts, converted between bases 2 to 62.
// Digits are "0"-"9" (0-9), "A"-"Z" (10-35) and "a"-"z" (36-61).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The value of a digit character; any other character gives 0.
int32_t DigitCharToValue(char AChar);
// The digit character of 0 to 61 as a one-character text; any other value gives "".
std::string DigitValueToChar(int32_t AValue);

// ANumber read in AFromBase, written in AToBase without leading zeros ("0" for
// zero). Bases up to 36 read letters in either case; characters that are no
// digit count 0, digits at or above AFromBase count with their value. When both
// bases are the same the digits are kept as given, leading zeros included.
// Either base outside 2 to 62 gives "".
std::string ConvertNumberBase(const std::string& ANumber, int32_t AFromBase, int32_t AToBase);

// A non-negative integer held as digit values in its own base, least significant first.
class TBigNumber {
 public:
  // Throws std::invalid_argument for a base outside 2 to 62.
  explicit TBigNumber(int32_t ABase);

  std::vector<int32_t> Digits;
  bool AutoNormalize = true;

  uint8_t Base() const { return FBase; }

  // Adds the value of AText read in ABase (2 to 62, else std::invalid_argument).
  void LoadFromString(const std::string& AText, int32_t ABase);
  // Non-negative values only.
  void AddInt(int32_t AValue);
  // Adds digit by digit; the digits are taken to be in this number's base.
  void AddDigits(const std::vector<int32_t>& ADigits);
  void MultiplyBy(int32_t AFactor);
  // Carries every digit at or above the base upwards; the value is kept.
  void Normalize();
  std::string AsString() const;
  std::vector<int32_t> GetDigits() const { return Digits; }

 private:
  uint8_t FBase;
};
