#include "fileinfo/KelmMediaInfoOGG.h"

#include <cstring>

// ---- TOGGStream ----

TOGGStream::TOGGStream(TInfoSource* ASource) : Source(ASource) {
  if (Source == nullptr) return;
  try {
    Source->ReadAt(Source->Position(), FirstPage.data(), FirstPage.size());
  } catch (const EInfoAborted&) {
    throw;
  } catch (const EInfoError&) {
    // The look-ahead is only a hint.
  }
}

uint32_t TOGGStream::BodySize(const TOggPageHeader& AHeader) {
  uint32_t sum = 0;
  for (size_t i = 0; i < AHeader[26]; ++i) sum += AHeader[27 + i];
  return sum;
}

uint32_t TOGGStream::HeaderSize(const TOggPageHeader& AHeader) { return 27u + AHeader[26]; }

uint32_t TOGGStream::PageSize(const TOggPageHeader& AHeader) {
  return HeaderSize(AHeader) + BodySize(AHeader);
}

int64_t TOGGStream::GranulePosition(const TOggPageHeader& AHeader) {
  return static_cast<int64_t>(TByteView(AHeader.data(), AHeader.size()).U64LE(6));
}

bool TOGGStream::ReadHeader(TOggPageHeader& AHeader) {
  AHeader.fill(0);
  if (Source->Read(AHeader.data(), 27) != 27) return false;
  const size_t n = AHeader[26];
  return Source->Read(AHeader.data() + 27, n) == n;
}

bool TOGGStream::ReadPage(std::string& ATarget) {
  TOggPageHeader header;
  if (!ReadHeader(header)) return false;
  const uint32_t body = BodySize(header);
  if (body > Source->Remaining()) return false;
  const size_t old = ATarget.size();
  ATarget.resize(old + body);
  Source->ReadExact(ATarget.data() + old, body);
  ++PageCount;
  return true;
}

bool TOGGStream::GetNextPage(TOggPageHeader& AHeader, std::string* ATarget) {
  const uint64_t start = Source->Position();
  if (!ReadHeader(AHeader) || std::memcmp(AHeader.data(), "OggS", 4) != 0) {
    Source->Seek(start);
    return false;
  }
  const uint32_t size = PageSize(AHeader);
  if (ATarget != nullptr) {
    Source->Seek(start);
    if (size > Source->Remaining()) return false;
    const size_t old = ATarget->size();
    ATarget->resize(old + size);
    Source->ReadExact(ATarget->data() + old, size);
  } else {
    Source->Seek(start);
    Source->Skip(size);
  }
  ++PageCount;
  return true;
}
