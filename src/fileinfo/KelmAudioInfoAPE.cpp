/*
 * Reads an APE tag from the end of a stream into TAPEv2Tag. ReadItems finds the 32-byte footer, at
 * the very end or before a 128-byte ID3v1 tag, and turns each item into a TAPEv2Frame the tag
 * owns. ReadFromStream then maps the known keys onto the text fields and returns a status code.
 * ReadFromSource follows it with ReadCodecHeader, and ReadFromFile opens the file for that.
 * TPositionKeeper puts the stream back where the tag read began.
 */
#include "fileinfo/KelmAudioInfoAPE.h"

#include <cstring>

#include "foundation/KelmBasic.h"
#include "foundation/KelmTextFiles.h"

namespace {

constexpr size_t kFooterSize = 32;
constexpr size_t kMaxKeyBytes = 255;

// Drops every trailing byte up to 32, so blanks, line breaks and zero padding go.
std::string TrimTrailing(std::string AText) {
  while (!AText.empty() && static_cast<uint8_t>(AText.back()) <= 32) AText.pop_back();
  return AText;
}

std::string FromCP1252(const std::string& ABytes) {
  return CP1252ToUTF8(std::vector<uint8_t>(ABytes.begin(), ABytes.end()));
}


struct TKeyTarget {
  const char* key;
  std::string TAPEv2Tag::*field;
};

constexpr TKeyTarget kKeys[] = {
    {"ARTIST", &TAPEv2Tag::Artist}, {"TITLE", &TAPEv2Tag::Title},
    {"ALBUM", &TAPEv2Tag::Album},   {"TRACK", &TAPEv2Tag::Track},
    {"GENRE", &TAPEv2Tag::Genre},   {"YEAR", &TAPEv2Tag::Year},
    {"COMMENT", &TAPEv2Tag::Comment}, {"DISCNUMBER", &TAPEv2Tag::DiscNumber},
};

// Restores the stream position on every way out of a read.
class TPositionKeeper {
 public:
  explicit TPositionKeeper(TInfoSource& AStream) : stream_(AStream), pos_(AStream.Position()) {}
  ~TPositionKeeper() { stream_.Seek(pos_); }
  TPositionKeeper(const TPositionKeeper&) = delete;
  TPositionKeeper& operator=(const TPositionKeeper&) = delete;

 private:
  TInfoSource& stream_;
  uint64_t pos_;
};

}  // namespace

// The unit is picked by decimal digits but divided by powers of 1024: 1000 has four digits, so it
// shows as 1000/1024 KB, about 0.977 KB, while 999 stays "999 Byte".
std::string APESizeNotation(uint64_t ASize) {
  const size_t digits = std::to_string(ASize).size();
  if (digits <= 3) return std::to_string(ASize) + " Byte";
  static constexpr const char* kUnits[] = {" KB", " MB", " GB", " TB"};
  const size_t unit = digits <= 6 ? 0 : digits <= 9 ? 1 : digits <= 12 ? 2 : 3;
  const double value = static_cast<double>(ASize) / static_cast<double>(uint64_t{1} << (10 * (unit + 1)));
  return FormatFixed(value, 3, true) + kUnits[unit];
}

// ---- TAPEv2Frame ----

std::string TAPEv2Frame::GetAsText() const {
  if (FrameType == 2) return "BINARY " + APESizeNotation(DataSize);
  if (Data.empty()) return {};
  return TrimTrailing(InfoTextToUTF8(Data));
}

std::string TAPEv2Frame::GetAsTextANSI() const {
  if (FrameType == 2) return "BINARY " + APESizeNotation(DataSize);
  return TrimTrailing(FromCP1252(Data));
}

bool TAPEv2Frame::SetAsText(const std::string& AText) {
  Data = AText;
  DataSize = Data.size();
  FrameType = 1;
  return true;
}

// ---- TAPEv2Tag ----

void TAPEv2Tag::Clear() {
  Frames.clear();
  FileSize = 0;
  Genre.clear();
  Title.clear();
  Track.clear();
  DiscNumber.clear();
  Year.clear();
  Album.clear();
  Artist.clear();
  Comment.clear();
  Duration = 0;
  FileName.clear();
  Exists = false;
  Version = 0;
  Flags = 0;
  Size = 0;
}

// Index is the count before the push, so frames are numbered from 0 in stream order; the returned
// reference stays valid as the vector grows because each frame has its own allocation.
TAPEv2Frame& TAPEv2Tag::AddFrame(const std::string& AName) {
  auto frame = std::make_unique<TAPEv2Frame>();
  frame->Name = AName;
  frame->Index = FrameCount();
  frame->Owner = this;
  Frames.push_back(std::move(frame));
  return *Frames.back();
}

int32_t TAPEv2Tag::ReadFromStream(TInfoSource& AStream) {
  Clear();
  TPositionKeeper keeper(AStream);
  bool odd = false;
  int32_t code;
  try {
    code = ReadItems(AStream, odd);
  } catch (const EInfoAborted&) {
    throw;
  } catch (...) {
    // A parse exception after an item with odd flags counts as damage, otherwise as an exception.
    return odd ? kAPEDamaged : kAPEException;
  }
  if (code != kAPESuccess) return code;
  // APEv1 text items are Windows-1252 bytes; they are decoded once here so that GetAsText below
  // reads them like APEv2 text. Binary items keep their data.
  if (Version == 1000) {
    for (auto& frame : Frames) {
      if (frame->FrameType == 1) frame->SetAsText(frame->GetAsTextANSI());
    }
  }
  // The last item of a key wins.
  for (const auto& frame : Frames) {
    const std::string key = ASCIIUpperCase(frame->Name);
    for (const TKeyTarget& target : kKeys) {
      // Key names are upper-cased, so "Title" and "TITLE" both fill Title; with two such items the
      // later one's text stays.
      if (key == target.key) this->*target.field = frame->GetAsText();
    }
  }
  return kAPESuccess;
}

bool TAPEv2Tag::ReadFromSource(TInfoSource& AStream) {
  const int32_t code = ReadFromStream(AStream);
  const bool header = ReadCodecHeader(AStream);
  // The codec header is read even when the tag failed; a damaged tag or an exception makes the
  // whole read fail, a missing tag or another version does not.
  return header && (code == kAPESuccess || code == kAPEUnsupportedVersion || code == kAPENoTag);
}

bool TAPEv2Tag::ReadFromFile(const std::string& AFileName) {
  Clear();
  const auto source = OpenInfoFileOrNull(AFileName);
  if (!source) return false;
  if (!ReadFromSource(*source)) return false;
  FileName = AFileName;
  return true;
}

int32_t TAPEv2Tag::ReadItems(TInfoSource& AStream, bool& AOdd) {
  const uint64_t size = AStream.Size();
  FileSize = static_cast<int64_t>(size);
  if (size < kFooterSize) return kAPENoTag;
  char magic[8];
  uint64_t footer = size - kFooterSize;
  // Example: a 10,000-byte file ending in an ID3v1 tag has its APE footer at 9,840, not at 9,968.
  if (size >= 128 && AStream.ReadAt(size - 128, magic, 3) == 3 && std::memcmp(magic, "TAG", 3) == 0) {
    // An ID3v1 tag ends the file.
    if (size < 160) return kAPENoTag;
    footer = size - 160;
  }
  if (AStream.ReadAt(footer, magic, 8) != 8 || std::memcmp(magic, "APETAGEX", 8) != 0) {
    return kAPENoTag;
  }
  uint8_t f[24];
  if (AStream.ReadAt(footer + 8, f, sizeof f) != sizeof f) return kAPEShortFooter;
  const TByteView fv(f, sizeof f);
  Version = static_cast<int32_t>(fv.U32LE(0));
  Size = fv.U32LE(4);
  const auto count = static_cast<int32_t>(fv.U32LE(8));
  Flags = static_cast<int32_t>(fv.U32LE(12));
  if (Version != 2000 && Version != 1000) return kAPEUnsupportedVersion;
  // Size covers the items and the footer; a size beyond the stream's start
  // is damage, not a place to seek to.
  if (Size > footer + kFooterSize) return kAPEDamaged;
  // The first item: with the footer at 9,840 and Size 100, items start at 9,772.
  uint64_t pos = footer + kFooterSize - Size;
  for (int32_t i = 0; i < count; ++i) {
    // Every item must lie between the first item and the footer.
    if (pos > footer || footer - pos < 8) return kAPEDamaged;
    AStream.Seek(pos);
    const uint32_t valueSize = AStream.U32LE();
    const uint32_t itemFlags = AStream.U32LE();
    if (valueSize > Size) return kAPEDamaged;
    std::string key;
    // The key ends at a zero byte, within the tag and the format's 255 bytes.
    for (;;) {
      if (AStream.Position() >= footer) return kAPEDamaged;
      const char c = static_cast<char>(AStream.U8());
      if (c == 0) break;
      if (key.size() == kMaxKeyBytes) return kAPEDamaged;
      key += c;
    }
    // The value must end before the footer.
    if (valueSize > footer - AStream.Position()) return kAPEDamaged;
    const uint32_t contentType = (itemFlags >> 1) & 3;
    // Flag bits above the low three, or the reserved content type 3, only mark the tag as odd,
    // which changes the code of a later exception; items of content type 2 or 3 are skipped
    // without a frame.
    if ((itemFlags & ~uint32_t{7}) != 0 || contentType == 3) AOdd = true;
    if (contentType == 0) {
      if (valueSize > kInfoMaxItemSize) return kAPEDamaged;
      TAPEv2Frame& frame = AddFrame(InfoTextToUTF8(key));
      frame.Data = AStream.ReadBytesCapped(valueSize);
      frame.DataSize = valueSize;
      frame.FrameType = 1;
    } else if (contentType == 1) {
      TAPEv2Frame& frame = AddFrame(InfoTextToUTF8(key));
      frame.DataSize = valueSize;
      frame.FrameType = 2;
      // A binary value is not kept, only its size for GetAsText.
      AStream.Skip(valueSize);
    } else {
      AStream.Skip(valueSize);
    }
    // Set after each item, skipped ones too, so a tag with no items keeps Exists false.
    Exists = true;
    pos = AStream.Position();
  }
  return kAPESuccess;
}
