/*
 * Converts digit texts between bases by building a TBigNumber in the target base.
 * ConvertNumberBase checks both bases. LoadFromString then adds the text's value, either by
 * copying its digits when the bases match or by Horner's scheme built on MultiplyBy and AddInt.
 * AsString writes the digits most significant first. With AutoNormalize on and non-negative
 * inputs, each arithmetic step carries, so every digit stays at least 0 and below the base.
 */
#include "foundation/KelmNumbers.h"

#include <stdexcept>

#include "foundation/KelmBasic.h"

namespace {

bool ValidBase(int32_t ABase) {
  return ABase >= 2 && ABase <= 62;
}

}  // namespace

int32_t DigitCharToValue(char AChar) {
  // Values follow the digit alphabet: '7' is 7, 'C' is 12 and 'c' is 38.
  if (AChar >= '0' && AChar <= '9') return AChar - '0';
  if (AChar >= 'A' && AChar <= 'Z') return AChar - 'A' + 10;
  if (AChar >= 'a' && AChar <= 'z') return AChar - 'a' + 36;
  return 0;
}

std::string DigitValueToChar(int32_t AValue) {
  static constexpr char kDigits[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Keeps the index inside the table's 62 digit characters.
  if (AValue < 0 || AValue > 61) return {};
  return std::string(1, kDigits[AValue]);
}

TBigNumber::TBigNumber(int32_t ABase) {
  if (!ValidBase(ABase)) throw std::invalid_argument("number base outside 2 to 62");
  FBase = static_cast<uint8_t>(ABase);
}

void TBigNumber::AddInt(int32_t AValue) {
  if (Digits.empty()) {
    // On an empty number the value becomes the lowest digit as it is; Normalize then splits it, so
    // base 10 and 123 give [3,2,1].
    Digits.push_back(AValue);
  } else {
    Digits[0] = static_cast<int32_t>(static_cast<int64_t>(Digits[0]) + AValue);
  }
  if (AutoNormalize) Normalize();
}

void TBigNumber::AddDigits(const std::vector<int32_t>& ADigits) {
  // A shorter Digits is padded with zeros so the sums line up by position.
  if (Digits.size() < ADigits.size()) Digits.resize(ADigits.size(), 0);
  for (size_t i = 0; i < ADigits.size(); ++i)
    Digits[i] = static_cast<int32_t>(static_cast<int64_t>(Digits[i]) + ADigits[i]);
  if (AutoNormalize) Normalize();
}

void TBigNumber::MultiplyBy(int32_t AFactor) {
  if (!AutoNormalize) {
    // Without AutoNormalize the digits are only multiplied in place, so they can leave the base's
    // range.
    for (auto& d : Digits) d = static_cast<int32_t>(static_cast<int64_t>(d) * AFactor);
    return;
  }
  // Multiplying and carrying in one pass gives what multiplying and then
  // normalising would, without 32-bit intermediate digits.
  int64_t carry = 0;
  for (auto& d : Digits) {
    const int64_t t = static_cast<int64_t>(d) * AFactor + carry;
    // In base 10, [5,1] (15) times 3: 15 gives digit 5 and carry 1, then 3 + 1 gives 4, so [5,4],
    // which is 45.
    d = static_cast<int32_t>(t % FBase);
    carry = t / FBase;
  }
  // The final carry can span several new digits.
  while (carry > 0) {
    Digits.push_back(static_cast<int32_t>(carry % FBase));
    carry /= FBase;
  }
}

void TBigNumber::Normalize() {
  int64_t carry = 0;
  for (auto& d : Digits) {
    const int64_t t = d + carry;
    d = static_cast<int32_t>(t % FBase);
    carry = t / FBase;
  }
  while (carry > 0) {
    Digits.push_back(static_cast<int32_t>(carry % FBase));
    carry /= FBase;
  }
}

void TBigNumber::LoadFromString(const std::string& AText, int32_t ABase) {
  if (!ValidBase(ABase)) throw std::invalid_argument("number base outside 2 to 62");
  const std::string text = Trim(AText);
  // A blank text adds nothing.
  if (text.empty()) return;

  auto value = [&](char c) {
    // Up to base 36, lower case counts like upper case, so 'f' in base 16 is 15; above 36 the
    // lower-case letters are the digits 36 to 61.
    if (ABase <= 36 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return DigitCharToValue(c);
  };

  if (ABase == FBase) {
    // Same base: the characters are the digits, leading zeros kept.
    std::vector<int32_t> digits;
    digits.reserve(text.size());
    // The text is most significant first but Digits is least significant first, hence the backward
    // walk; "007" keeps its zeros as [7,0,0].
    for (size_t i = text.size(); i > 0; --i) digits.push_back(value(text[i - 1]));
    AddDigits(digits);
    return;
  }

  // Horner's scheme in this number's base: the same sum of digit times power
  // as adding each digit's power on its own, in quadratic rather than cubic time.
  TBigNumber part(FBase);
  for (char c : text) {
    part.MultiplyBy(ABase);
    const int32_t v = value(c);
    // Skipping zero keeps an empty part empty, so leading zeros never become digits. "1F" from
    // base 16 into base 10: [1], then times 16 gives [6,1], then plus 15 gives 21 in the lowest
    // digit, carried to [1,3], which reads "31".
    if (v != 0) part.AddInt(v);
  }
  AddDigits(part.Digits);
}

std::string TBigNumber::AsString() const {
  // No digits stands for zero.
  if (Digits.empty()) return "0";
  std::string result;
  result.reserve(Digits.size());
  for (size_t i = Digits.size(); i > 0; --i) {
    result += DigitValueToChar(Digits[i - 1]);
  }
  return result;
}

std::string ConvertNumberBase(const std::string& ANumber, int32_t AFromBase, int32_t AToBase) {
  // Both bases are checked first, so neither the TBigNumber constructor nor LoadFromString throws
  // from this call.
  if (!ValidBase(AFromBase) || !ValidBase(AToBase)) return {};
  TBigNumber number(AToBase);
  number.LoadFromString(ANumber, AFromBase);
  return number.AsString();
}
