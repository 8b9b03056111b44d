/*
 * Builds ID3v1, ID3v2 and MPEG audio bytes by hand and checks TID3v1Tag, TID3v2Tag and TMpegInfo
 * against them, mostly through in-memory sources. The builders at the top assemble sizes, frames,
 * tags and MPEG frames byte by byte. Table-driven tests then cover ID3v1 layouts and genres, ID3v2
 * versions, header failures, frame choice, text encodings, genre texts, size caps and frame flags,
 * then MPEG header decoding and the frame search with Xing, VBRI and Info frames. One test checks
 * the flagged tags with mutagen and exiftool, and another runs that test in a child process
 * without exiftool.
 */
#include "fileinfo/KelmAudioInfoMP3.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

#include "common/PythonJudge.h"
#include "common/TempFolder.h"
#include "fileinfo/MediaJudge.h"

namespace {

// ---- Fixture builders ----

std::string BE32(uint32_t v) {
  // The top byte comes first. For example, 1000 gives 00 00 03 E8.
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string SynchSafe(uint32_t v) {
  // Seven bits per byte with the top bit clear, so only 28 bits survive. For example, 300 gives 00
  // 00 02 2C.
  return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F),
          static_cast<char>((v >> 7) & 0x7F), static_cast<char>(v & 0x7F)};
}

// Version 2 frames have a 3-character ID and a 3-byte size with no flags. Versions 3 and 4 have a
// 4-byte size (plain or synchsafe) and two zero flag bytes. The size counts only AData.
std::string Frame(int AVersion, const std::string& AID, const std::string& AData) {
  const auto n = static_cast<uint32_t>(AData.size());
  if (AVersion == 2) {
    return AID + std::string{static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                             static_cast<char>(n)} + AData;
  }
  return AID + (AVersion == 4 ? SynchSafe(n) : BE32(n)) + std::string(2, '\0') + AData;
}

// A tag of this version around the frames, with optional flags, extended header and padding.
std::string Tag(int AVersion, const std::string& AFrames, uint8_t AFlags = 0,
                const std::string& AExtended = "", size_t APadding = 0) {
  // The synchsafe size counts the body only, not the 10-byte header. That is why expected tag
  // sizes below add 10.
  const std::string body = AExtended + AFrames + std::string(APadding, '\0');
  return std::string("ID3") + static_cast<char>(AVersion) + '\0' + static_cast<char>(AFlags) +
         SynchSafe(static_cast<uint32_t>(body.size())) + body;
}

std::string Field(const std::string& AText, size_t ALen) {
  // Pads with NULs, or cuts to ALen when the text is longer.
  std::string s = AText;
  s.resize(ALen, '\0');
  return s;
}

std::string ID3v1(const std::string& ATitle, const std::string& AYear,
                  const std::string& AComment30, uint8_t AGenre) {
  // 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes: the fixed ID3v1 layout with artist and album held
  // constant.
  return "TAG" + Field(ATitle, 30) + Field("Artist", 30) + Field("Album", 30) + Field(AYear, 4) +
         Field(AComment30, 30) + static_cast<char>(AGenre);
}

// One MPEG frame: its header and zeros up to ALength bytes.
std::string MpegFrame(const char* AHeader, size_t ALength) {
  // Exactly 4 header bytes are copied. Everything after them is zero.
  std::string f(AHeader, 4);
  f.resize(ALength, '\0');
  return f;
}

constexpr const char* kL3_128 = "\xFF\xFB\x90\x64";  // MPEG-1 Layer III 128 kbit/s 44100 Hz
// 144 × 128000 ÷ 44100 = 417.96, cut to 417 for an unpadded frame.
constexpr size_t kL3_128Len = 417;

std::string Frames128(int ACount) {
  std::string s;
  for (int i = 0; i < ACount; ++i) s += MpegFrame(kL3_128, kL3_128Len);
  return s;
}

// A 128 kbit/s frame holding a Xing tag at offset 36 with the given flags and count.
std::string XingFrame(uint32_t AFlags, uint32_t AFrames) {
  std::string f = MpegFrame(kL3_128, kL3_128Len);
  // Overwrites 12 bytes: the four-letter mark, then the flags and frame count, each big-endian.
  f.replace(36, 12, "Xing" + BE32(AFlags) + BE32(AFrames));
  return f;
}

// A 128 kbit/s frame holding a VBRI header at offset 36 with this frame count.
std::string VbriFrame(uint32_t AFrames) {
  std::string f = MpegFrame(kL3_128, kL3_128Len);
  // The byte field is AFrames × 208, matching the 208-byte frames of Frames64. For example, 40
  // frames give 8320.
  f.replace(36, 26, "VBRI" + std::string("\0\x01\0\0\0\x4B", 6) + BE32(AFrames * 208) +
                        BE32(AFrames) + std::string("\0\0\0\x01\0\x02\0\x01", 8));
  return f;
}

// MPEG-1 Layer III frames of 64 kbit/s at 44100 Hz, 208 bytes each.
std::string Frames64(int ACount) {
  std::string s;
  // 144 × 64000 ÷ 44100 = 208.98, cut to 208.
  for (int i = 0; i < ACount; ++i) s += MpegFrame("\xFF\xFB\x50\x64", 208);
  return s;
}

// ---- ID3v1 ----

TEST(ID3v1Tag, LayoutsAndGenres) {
  // 28 comment bytes, a zero, then track 7: the layout that marks a v1.1 tag.
  const std::string comment11 = Field("Comment", 28) + '\0' + '\x07';
  const struct {
    std::string file;
    int32_t code;
    bool exists, v11;
    std::string year, comment, track, genre;
  } cases[] = {
      {std::string(127, 'x'), kID3ReadError, false, false, std::string(30, '\0'),
       std::string(30, '\0'), "0", ""},
      {std::string(200, 'x'), kID3NoTag, false, false, std::string(30, '\0'),
       std::string(30, '\0'), "0", ""},
      {"audio" + ID3v1("Title", "99 \x01", Field("Comment", 30), 17), 0, true, false, "99",
       Field("Comment", 30), "0", "Rock"},
      {ID3v1("Title", "2001", comment11, 12), 0, true, true, "2001",
       Field("Comment", 28) + std::string(2, '\0'), "7", ""},
      {ID3v1("Title", "2001", comment11, 92), 0, true, true, "2001",
       Field("Comment", 28) + std::string(2, '\0'), "7", "Progessive Rock"},
      {ID3v1("Title", "2001", Field("", 30), 125), 0, true, false, "2001", Field("", 30), "0",
       "Dance Hall"},
      {ID3v1("Title", "2001", Field("", 30), 126), 0, true, false, "2001", Field("", 30), "0", ""},
      {ID3v1("Title", "2001", Field("", 30), 255), 0, true, false, "2001", Field("", 30), "0", ""},
  };
  // Rows in order: 127 bytes is too short to hold a tag; 200 bytes without "TAG" have none; a tag
  // after other bytes is still found at the end. A year with a trailing space and control byte
  // reads as "99". Genre 17 gives "Rock", 92 the name as spelt in the row, and 125 "Dance Hall",
  // while 12, 126 and 255 give "".
  for (const auto& c : cases) {
    TInfoMemorySource src(c.file);
    TID3v1Tag tag;
    // The files are not printable, so their size labels each row.
    SCOPED_TRACE(c.file.size());
    EXPECT_EQ(tag.ReadFromStream(src), c.code);
    EXPECT_EQ(tag.Exists, c.exists);
    EXPECT_EQ(tag.IsVersion11, c.v11);
    EXPECT_EQ(tag.Year, c.year);
    EXPECT_EQ(tag.Comment, c.comment);
    EXPECT_EQ(tag.GetTrack(), c.track);
    EXPECT_EQ(tag.GetGenre(), c.genre);
  }
}

TEST(ID3v1Tag, TextFieldsKeepTheFileBytes) {
  // The trailing space and the non-ASCII byte of the title must both be kept.
  TInfoMemorySource src(ID3v1("Caf\xE9 ", "2001", Field("", 30), 0));
  TID3v1Tag tag;
  ASSERT_EQ(tag.ReadFromStream(src), 0);
  EXPECT_EQ(tag.Title, Field("Caf\xE9 ", 30));
  EXPECT_EQ(tag.Artist, Field("Artist", 30));
  EXPECT_EQ(tag.Album, Field("Album", 30));
  // A second read of a shorter source starts from a clear tag.
  TInfoMemorySource shorter(std::string(10, '\0'));
  EXPECT_EQ(tag.ReadFromStream(shorter), kID3ReadError);
  EXPECT_FALSE(tag.Exists);
  EXPECT_EQ(tag.Title, std::string(30, '\0'));
}

// ---- ID3v2 ----

TEST(ID3v2Tag, VersionsHeadersAndGetters) {
  // Each text starts with encoding byte 0. COMM data is encoding, language "eng", an empty
  // description ended by NUL, then the text.
  const std::string v3Frames = Frame(3, "TPE1", std::string("\0Artist", 7)) +
                               Frame(3, "TIT2", std::string("\0Title", 6)) +
                               Frame(3, "TALB", std::string("\0Album", 6)) +
                               Frame(3, "TYER", std::string("\0" "1999", 5)) +
                               Frame(3, "TCON", std::string("\0(31)", 5)) +
                               Frame(3, "TRCK", std::string("\0" "5/12", 5)) +
                               Frame(3, "TPOS", std::string("\0" "1/2", 4)) +
                               Frame(3, "COMM", std::string("\0eng\0Words", 10));
  const std::string v4Frames = Frame(4, "TPE1", std::string("\x03" "Artist", 7)) +
                               Frame(4, "TIT2", std::string("\x03Title", 6)) +
                               Frame(4, "TDRC", std::string("\x03" "2004", 5));
  const std::string v2Frames = Frame(2, "TP1", std::string("\0Artist", 7)) +
                               Frame(2, "TT2", std::string("\0Title", 6)) +
                               Frame(2, "TYE", std::string("\0" "1999", 5)) +
                               Frame(2, "COM", std::string("\0eng\0Words", 10));
  // The 2.3 extended header size excludes its own 4 bytes, so 6 more follow. The 2.4 size counts
  // the whole header: 4 + 1 + 1 = 6.
  const std::string v3Ext = BE32(6) + std::string(6, '\0');
  const std::string v4Ext = SynchSafe(6) + "\x01" + '\0';
  // Expected Size is 10 plus extended header, frames and padding. In the 2.4 row the footer flag
  // adds another 10 (20 in all), though Tag writes no footer bytes.
  const struct {
    const char* name;
    std::string tag;
    int version;
    int32_t size;
    std::string year;
    bool comment;
  } cases[] = {
      {"2.3", Tag(3, v3Frames, 0, "", 20), 3, static_cast<int32_t>(10 + v3Frames.size() + 20),
       "1999", true},
      {"2.3 extended header", Tag(3, v3Frames, 0x40, v3Ext), 3,
       static_cast<int32_t>(10 + v3Ext.size() + v3Frames.size()), "1999", true},
      {"2.4 extended header and footer", Tag(4, v4Frames, 0x50, v4Ext), 4,
       static_cast<int32_t>(20 + v4Ext.size() + v4Frames.size()), "2004", false},
      {"2.2", Tag(2, v2Frames, 0, "", 7), 2, static_cast<int32_t>(10 + v2Frames.size() + 7),
       "1999", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Three MPEG frames follow, so the tag ends where audio begins.
    TInfoMemorySource src(c.tag + Frames128(3));
    TID3v2Tag tag;
    ASSERT_EQ(tag.ReadFromStream(src), 0);
    EXPECT_TRUE(tag.Exists);
    EXPECT_EQ(tag.Version, c.version);
    EXPECT_EQ(tag.Size, c.size);
    EXPECT_EQ(tag.GetArtist(), "Artist");
    EXPECT_EQ(tag.GetTitle(), "Title");
    EXPECT_EQ(tag.GetYear(), c.year);
    if (c.comment) EXPECT_EQ(tag.GetComment(), "Words");
    if (c.version == 3) {
      EXPECT_EQ(tag.Frames.size(), 8u);
      EXPECT_EQ(tag.GetAlbum(), "Album");
      // "(31)" in TCON must resolve to the genre name.
      EXPECT_EQ(tag.GetGenre(), "Trance");
      EXPECT_EQ(tag.GetTrack(), "5/12");
      EXPECT_EQ(tag.GetDiscNumber(), "1/2");
    }
  }
}

TEST(ID3v2Tag, HeaderFailures) {
  const std::string frames = Frame(3, "TIT2", std::string("\0Title", 6));
  const struct {
    const char* name;
    std::string bytes;
    int32_t code;
    bool exists;
  } cases[] = {
      {"short header", "ID3\x03", kID3ReadError, false},
      {"no tag", std::string(64, 'x'), kID3NoTag, false},
      {"version 5", Tag(5, frames), kID3UnsupportedVersion, false},
      {"version 1", Tag(1, frames), kID3UnsupportedVersion, false},
      // An extended header whose size points back into the header or past the tag.
      {"extended header backwards", Tag(4, frames, 0x40, SynchSafe(2) + "\x01" + '\0'),
       kID3OtherError, true},
      {"extended header past the tag", Tag(3, frames, 0x40, BE32(1000) + std::string(6, '\0')),
       kID3OtherError, true},
      {"extended header cut short", std::string("ID3\x03\x00\x40", 6) + SynchSafe(100) + "\x01", kID3ReadError,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.bytes);
    TID3v2Tag tag;
    EXPECT_EQ(tag.ReadFromStream(src), c.code);
    EXPECT_EQ(tag.Exists, c.exists);
    EXPECT_TRUE(tag.Frames.empty());
  }
}

TEST(ID3v2Tag, FrameChoice) {
  // Two titles: the last counts. Two comments: the first whose description is
  // empty, whatever its language.
  const std::string utf16Desc("\x01" "eng\xFF\xFE" "d\0\0\0\xFF\xFEx\0", 14);
  const std::string frames = Frame(3, "TIT2", std::string("\0First", 6)) +
                             Frame(3, "COMM", utf16Desc) +
                             Frame(3, "COMM", std::string("\0deu\0Second", 11)) +
                             Frame(3, "COMM", std::string("\0eng\0Third", 10)) +
                             Frame(3, "TIT2", std::string("\0Second", 7));
  TInfoMemorySource src(Tag(3, frames));
  TID3v2Tag tag;
  ASSERT_EQ(tag.ReadFromStream(src), 0);
  EXPECT_EQ(tag.GetTitle(), "Second");
  EXPECT_EQ(tag.GetComment(), "Second");
  // FindFrame gives the last matching index (4, the second TIT2). FindFrameEx gives the first
  // match, with "*" matching any language or description.
  EXPECT_EQ(tag.FindFrame(1), 4);
  EXPECT_EQ(tag.FindFrameEx(1, "*", "*"), 0);
  EXPECT_EQ(tag.FindFrameEx(5, "eng", "*"), 1);
  // An empty description matches only empty ones, so the "eng" match is index 3, not the described
  // comment at 1.
  EXPECT_EQ(tag.FindFrameEx(5, "eng", ""), 3);
  EXPECT_EQ(tag.FindFrameEx(5, "fra", "*"), -1);
  EXPECT_EQ(tag.GetFrameDescription(tag.Frames[1]), "d");
  // Language and description together pick out the UTF-16 comment's text.
  EXPECT_EQ(tag.GetCommentFrame(5, "eng", "d"), "x");
  EXPECT_EQ(tag.FindFrame(7), -1);
  EXPECT_EQ(tag.GetArtist(), "");
}

TEST(ID3v2Tag, TextEncodings) {
  // Encoding 0 is Latin-1 turned into UTF-8, 1 is UTF-16 with a mark, 2 is UTF-16BE, and 3 is
  // UTF-8. Invalid UTF-8 under 3 is read as Latin-1. A zero mark counts as little-endian, a lone
  // surrogate becomes "?", encoding 5 gives nothing, and surrounding spaces and NULs are trimmed.
  const struct {
    const char* name;
    std::string data;
    std::string text;
  } cases[] = {
      {"UTF-16 FF FE with terminator", std::string("\x01\xFF\xFE" "A\0B\0\0\0", 9), "AB"},
      {"UTF-16 FE FF with terminator", std::string("\x01\xFE\xFF\0A\0B\0\0", 9), "AB"},
      {"UTF-16 without terminator", std::string("\x01\xFF\xFE" "A\0B\0", 7), "AB"},
      {"UTF-16 odd mark is little-endian", std::string("\x01\x00\x00" "A\0", 5), "A"},
      {"UTF-16 mark alone", std::string("\x01\xFF\xFE", 3), ""},
      {"UTF-16 lone surrogate", std::string("\x01\xFF\xFE\x00\xD8", 5), "?"},
      {"UTF-16 BE without mark", std::string("\x02\0A\0B", 5), "AB"},
      {"UTF-16 BE with terminator", std::string("\x02\0A\0B\0\0", 7), "AB"},
      {"encoding 5", "\x05" "AB", ""},
      {"ISO-8859-1", std::string("\x00\xE9t\xE9", 4), "\xC3\xA9t\xC3\xA9"},
      {"UTF-8", "\x03\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"UTF-8 that is not", "\x03\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {"trimmed", std::string("\0  Padded \0", 11), "Padded"},
      {"encoding byte only", std::string("\0", 1), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row is a lone 2.3 TIT2 frame, so GetTitle shows exactly its decoding.
    TInfoMemorySource src(Tag(3, Frame(3, "TIT2", c.data)));
    TID3v2Tag tag;
    ASSERT_EQ(tag.ReadFromStream(src), 0);
    EXPECT_EQ(tag.GetTitle(), c.text);
  }
}

TEST(ID3v2Tag, GenreTexts) {
  const struct {
    // Worked rows: "(31)", "(31)Trance" and "Trance" all give "Trance", and "(300)" resolves to
    // "Space". "(12)" gives "". "(126)", "(RX)", "(CR)", a bare number, misordered brackets, a
    // negative code and one too big for 32 bits stay as written.
    std::string text, genre;
  } cases[] = {
      {"(31)", "Trance"},   {"(31)Trance", "Trance"}, {"Trance", "Trance"},
      {"(300)", "Space"},   {"(12)", ""},             {"(126)", "(126)"},
      {"(RX)", "(RX)"},     {"(CR)", "(CR)"},         {"17", "17"},
      {")(17", ")(17"},     {"(-1)", "(-1)"},         {"(99999999999)", "(99999999999)"},
  };
  for (const auto& c : cases) EXPECT_EQ(TID3v2Tag::ResolveGenre(c.text), c.genre) << c.text;
}

TEST(ID3v2Tag, PaddingEndsTheFrames) {
  // The 30 zero bytes after the title are read as padding, so the TPE1 frame after them is never
  // reached.
  const std::string frames = Frame(4, "TIT2", std::string("\x03Title", 6)) +
                             std::string(30, '\0') + Frame(4, "TPE1", "\x03Hidden");
  TInfoMemorySource src(Tag(4, frames));
  TID3v2Tag tag;
  ASSERT_EQ(tag.ReadFromStream(src), 0);
  ASSERT_EQ(tag.Frames.size(), 1u);
  EXPECT_EQ(tag.GetArtist(), "");
}

TEST(ID3v2Tag, OversizedFramesEndTheReadAndKeepWhatWasRead) {
  // A frame declaring more bytes than the stream holds.
  const std::string good = Frame(3, "TIT2", std::string("\0Title", 6));
  // TALB declares 1000 bytes but only "Alb" follows. The read fails, yet the title read before it
  // is kept.
  const std::string cut = Tag(3, good + "TALB" + BE32(1000) + std::string(2, '\0') + "Alb");
  {
    TInfoMemorySource src(cut);
    TID3v2Tag tag;
    EXPECT_EQ(tag.ReadFromStream(src), kID3ReadError);
    ASSERT_EQ(tag.Frames.size(), 1u);
    EXPECT_EQ(tag.GetTitle(), "Title");
  }
  // A text frame that the stream holds but that is over the cap for one item.
  const uint32_t big = static_cast<uint32_t>(kInfoMaxItemSize) + 1;
  {
    std::string bytes = Tag(3, good + "TXXX" + BE32(big) + std::string(2, '\0'));
    bytes.resize(bytes.size() + big, 'x');
    TInfoMemorySource src(std::move(bytes));
    TID3v2Tag tag;
    EXPECT_EQ(tag.ReadFromStream(src), kID3ReadError);
    EXPECT_EQ(tag.Frames.size(), 1u);
  }
  // A cover larger than the cap is passed over without keeping its bytes, so
  // the title after it is still read.
  {
    // 20 MiB of cover: its size is recorded, but Data stays empty and reading goes on past it.
    const uint32_t cover = 20u << 20;
    std::string frames = "APIC" + BE32(cover) + std::string(2, '\0');
    frames.resize(frames.size() + cover, 'c');
    frames += Frame(3, "TIT2", std::string("\0After", 6));
    TInfoMemorySource src(Tag(3, frames));
    TID3v2Tag tag;
    ASSERT_EQ(tag.ReadFromStream(src), 0);
    ASSERT_EQ(tag.Frames.size(), 2u);
    EXPECT_EQ(tag.Frames[0].ID, "APIC");
    EXPECT_EQ(tag.Frames[0].Size, static_cast<int32_t>(cover));
    EXPECT_TRUE(tag.Frames[0].Data.empty());
    EXPECT_EQ(tag.GetTitle(), "After");
  }
}

// ---- Unsynchronised, compressed and encrypted frames ----

// As a writer unsynchronises: a zero after every 0xFF that a byte from 0xE0 or a
// zero follows, and after a final 0xFF.
std::string Unsynchronise(const std::string& ABytes) {
  // For example, FF FE becomes FF 00 FE and FF 00 becomes FF 00 00, while FF 41 is left as is.
  std::string out;
  for (size_t i = 0; i < ABytes.size(); ++i) {
    out += ABytes[i];
    if (static_cast<uint8_t>(ABytes[i]) != 0xFF) continue;
    if (i + 1 == ABytes.size() || static_cast<uint8_t>(ABytes[i + 1]) >= 0xE0 || ABytes[i + 1] == 0)
      out += '\0';
  }
  return out;
}

std::string Deflate(const std::string& ABytes) {
  // compressBound sizes the buffer for the worst case. compress2 at level 9 sets n to the bytes
  // written, and the resize keeps only those.
  uLongf n = compressBound(ABytes.size());
  std::string out(n, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &n,
            reinterpret_cast<const Bytef*>(ABytes.data()), ABytes.size(), 9);
  out.resize(n);
  return out;
}

// A version 3 or 4 frame with its format flags byte; the data as given.
std::string FlaggedFrame(int AVersion, const std::string& AID, uint8_t AFlags,
                         const std::string& AData) {
  // The zero is the status flags byte and AFlags the format flags byte. The size counts AData as
  // given, including any length prefix in front of compressed data.
  const auto n = static_cast<uint32_t>(AData.size());
  return AID + (AVersion == 4 ? SynchSafe(n) : BE32(n)) + '\0' + static_cast<char>(AFlags) + AData;
}

struct TFlaggedCase {
  const char* name;
  std::string tag;
  std::string title, artist;
  // exiftool leaves the frames of a 2.4 tag unsynchronised as a whole as stored.
  bool exiftoolAgrees = true;
};

// Each tag holds a UTF-16 title whose mark and text hold 0xFF bytes, and an artist.
const std::vector<TFlaggedCase>& FlaggedCases() {
  // "ÿ Ω" after the mark FF FE: unsynchronisation puts a zero after each 0xFF.
  static const std::string title = std::string("\x01\xFF\xFE\xFF\x00 \x00\xA9\x03\0\0", 11);
  static const std::string titleText = "\xC3\xBF \xCE\xA9";
  static const std::string artist = "\x03Quendel Sine Band \xC3\xBF";
  static const std::string artistText = "Quendel Sine Band \xC3\xBF";
  // Encoding 0 with a Latin-1 0xFF must read as the same UTF-8 artist as the version 4 one.
  static const std::string v3Artist = std::string("\0Quendel Sine Band \xFF", 20);
  const auto sizeV4 = [](const std::string& AData) {
    return SynchSafe(static_cast<uint32_t>(AData.size()));
  };
  // 2.3 format flags: 0x80 compressed (a 4-byte inflated size comes first, 20 here) and 0x40
  // encrypted, whose text is not read. 2.4 format flags: 0x08 compressed, 0x02 unsynchronised,
  // 0x01 data length indicator first. A frame too short for that indicator gives no text.
  static const std::vector<TFlaggedCase> cases = {
      // Before 2.4 the whole tag is unsynchronised, frame headers and sizes included.
      {"2.3 unsynchronised tag",
       Tag(3, Unsynchronise(Frame(3, "TIT2", title) + Frame(3, "TPE1", v3Artist)) +
                  std::string(10, '\0'), 0x80),
       titleText, artistText},
      {"2.3 compressed frame",
       Tag(3, Frame(3, "TIT2", title) +
                  FlaggedFrame(3, "TPE1", 0x80, BE32(20) + Deflate(v3Artist))),
       titleText, artistText},
      {"2.3 encrypted frame",
       Tag(3, Frame(3, "TIT2", title) + FlaggedFrame(3, "TPE1", 0x40, "\x80" + v3Artist)),
       titleText, ""},
      // 2.4 unsynchronises frame by frame; the data length indicator comes first.
      {"2.4 unsynchronised frame",
       Tag(4, FlaggedFrame(4, "TIT2", 0x03, sizeV4(title) + Unsynchronise(title)) +
                  Frame(4, "TPE1", artist)),
       titleText, artistText},
      {"2.4 compressed frame",
       Tag(4, Frame(4, "TIT2", title) +
                  FlaggedFrame(4, "TPE1", 0x09, sizeV4(artist) + Deflate(artist))),
       titleText, artistText},
      {"2.4 compressed and unsynchronised frame",
       Tag(4, FlaggedFrame(4, "TIT2", 0x0B, sizeV4(title) + Unsynchronise(Deflate(title))) +
                  Frame(4, "TPE1", artist)),
       titleText, artistText},
      {"2.4 compressed frame that does not inflate",
       Tag(4, Frame(4, "TIT2", title) +
                  FlaggedFrame(4, "TPE1", 0x09, sizeV4(artist) + "not a zlib stream")),
       titleText, ""},
      {"2.4 compressed frame cut short",
       Tag(4, Frame(4, "TIT2", title) +
                  FlaggedFrame(4, "TPE1", 0x09, sizeV4(artist) + Deflate(artist).substr(0, 8))),
       titleText, ""},
      // In 2.4 the tag header's flag says every frame is unsynchronised; frame sizes
      // count the stored bytes. With the frame's flag too it is undone once.
      {"2.4 unsynchronised tag",
       Tag(4, Frame(4, "TIT2", Unsynchronise(title)) + Frame(4, "TPE1", Unsynchronise(artist)),
           0x80),
       titleText, artistText, false},
      {"2.4 unsynchronised tag and frame",
       Tag(4, FlaggedFrame(4, "TIT2", 0x02, Unsynchronise(title)) + Frame(4, "TPE1", artist),
           0x80),
       titleText, artistText, false},
      {"2.4 frame too short for its data length",
       Tag(4, Frame(4, "TIT2", title) + FlaggedFrame(4, "TPE1", 0x01, std::string(2, '\0'))), titleText, ""},
  };
  // Built once, so the reading test and the judge test write the same bytes.
  return cases;
}

TEST(ID3v2Tag, UnsynchronisedCompressedAndEncryptedFrames) {
  for (const TFlaggedCase& c : FlaggedCases()) {
    SCOPED_TRACE(c.name);
    // The trailing 0x55 bytes must stay outside the tag. Size must equal exactly the built tag's
    // length.
    TInfoMemorySource src(c.tag + std::string(100, '\x55'));
    TID3v2Tag tag;
    ASSERT_EQ(tag.ReadFromStream(src), kID3Success);
    EXPECT_EQ(tag.GetTitle(), c.title);
    EXPECT_EQ(tag.GetArtist(), c.artist);
    // The audio still starts where the tag ends in the file.
    EXPECT_EQ(tag.Size, static_cast<int32_t>(c.tag.size()));
  }
}

// mutagen and exiftool read every such tag as we do.
TEST(ID3v2Tag, UnsynchronisedAndCompressedFramesAgreeWithMutagenAndExiftool) {
  const std::string missing = media_judge::MissingTools(
      "/usr/bin/python3 -c 'import mutagen' && command -v exiftool", "python3-mutagen or exiftool");
  if (!missing.empty()) FAIL() << missing;
  TTempFolder dir;
  std::string input;
  for (size_t i = 0; i < FlaggedCases().size(); ++i) {
    // Each file holds only the tag bytes.
    const std::string path = dir / ("tag" + std::to_string(i) + ".mp3");
    WriteBytes(path, FlaggedCases()[i].tag);
    input += python_judge::ToHex(path) + "\n";
  }
  // Per file: mutagen's title and artist, then exiftool's, each hex text behind an "x" so
  // an empty one shows.
  const std::string lines = python_judge::RunPython(R"PY(
import json, subprocess, sys
from mutagen.id3 import ID3
for line in sys.stdin:
    path = bytes.fromhex(line.strip()).decode()
    tags = ID3(path)
    texts = [str(tags[f]) if f in tags else '' for f in ('TIT2', 'TPE1')]
    found = json.loads(subprocess.run(['exiftool', '-j', '-Title', '-Artist', path],
                                      check=True, capture_output=True).stdout)[0]
    texts += [str(found.get(f, '')) for f in ('Title', 'Artist')]
    print(' '.join('x' + t.encode().hex() for t in texts))
)PY",
                                                    input);
  const std::vector<std::string> judged = python_judge::Lines(lines);
  ASSERT_EQ(judged.size(), FlaggedCases().size());
  for (size_t i = 0; i < judged.size(); ++i) {
    const TFlaggedCase& c = FlaggedCases()[i];
    SCOPED_TRACE(c.name);
    std::istringstream fields(judged[i]);
    std::vector<std::string> texts;
    // Each field drops its leading "x" before hex-decoding, so an empty text comes back as "".
    for (std::string field; fields >> field;) texts.push_back(python_judge::FromHex(field.substr(1)));
    ASSERT_EQ(texts.size(), 4u) << judged[i];
    // j takes 0 (mutagen) and 2 (exiftool) only where exiftool agrees; otherwise only mutagen's
    // pair is checked.
    for (size_t j = 0; j < (c.exiftoolAgrees ? texts.size() : 2); j += 2) {
      SCOPED_TRACE(j == 0 ? "mutagen" : "exiftool");
      EXPECT_EQ(texts[j], c.title);
      EXPECT_EQ(texts[j + 1], c.artist);
    }
  }
}

// Without exiftool the judge above fails rather than passing on mutagen's half alone.
TEST(ID3v2Tag, TheJudgeFailsWithoutExiftool) {
  const TTempFolder emptyPath;
  int status = 0;
  // Runs this one test in a child with PATH set to an empty folder. The child must fail, and its
  // output must name exiftool.
  const std::string out = ChildTestOutput(
      "PATH=" + ShellQuoted(emptyPath.Path()),
      "ID3v2Tag.UnsynchronisedAndCompressedFramesAgreeWithMutagenAndExiftool", &status);
  EXPECT_NE(status, 0) << out;
  EXPECT_NE(out.find("exiftool is missing (./test installs it)"), std::string::npos) << out;
}

// ---- MPEG frames ----

TEST(MpegInfo, HeaderDecoding) {
  const struct {
    const char* name;
    const char* bytes;
    bool valid;
    int version, layer, bitrate, rate, mode, length;
  } cases[] = {
      {"MPEG-1 III 128k", "\xFF\xFB\x90\x64", true, 1, 3, 128, 44100, 1, 417},
      {"padded", "\xFF\xFB\x92\x64", true, 1, 3, 128, 44100, 1, 418},
      {"MPEG-2 III 64k", "\xFF\xF3\x80\xC0", true, 2, 3, 64, 22050, 3, 208},
      {"MPEG-2.5 III 8k", "\xFF\xE3\x18\x00", true, 3, 3, 8, 8000, 0, 72},
      {"MPEG-1 I 32k", "\xFF\xFF\x14\x00", true, 1, 1, 32, 48000, 0, 32},
      {"MPEG-1 II 48k stereo", "\xFF\xFD\x20\x00", false, 0, 0, 0, 0, 0, 0},
      {"MPEG-1 II 48k single channel", "\xFF\xFD\x20\xC0", true, 1, 2, 48, 44100, 3, 156},
      {"MPEG-1 II 224k single channel", "\xFF\xFD\xB0\xC0", false, 0, 0, 0, 0, 0, 0},
      {"MPEG-1 II 224k stereo", "\xFF\xFD\xB0\x00", true, 1, 2, 224, 44100, 0, 731},
      // Layer II frames hold 1152 samples at every version, Layer III ones 576 below
      // MPEG-1; only MPEG-1 Layer II ties bit rates to the channel mode. The first
      // headers of ffmpeg's mp2 files at 22050 and 16000 Hz.
      {"MPEG-2 II 64k stereo", "\xFF\xF5\x80\x04", true, 2, 2, 64, 22050, 0, 417},
      {"MPEG-2 II 48k stereo", "\xFF\xF5\x68\x04", true, 2, 2, 48, 16000, 0, 432},
      {"MPEG-2 II 32k single channel", "\xFF\xF5\x40\xC4", true, 2, 2, 32, 22050, 3, 208},
      {"MPEG-2.5 II 8k", "\xFF\xE5\x18\x00", true, 3, 2, 8, 8000, 0, 144},
      {"MPEG-2 I 32k", "\xFF\xF7\x10\x00", true, 2, 1, 32, 22050, 0, 68},
      {"bitrate index 15", "\xFF\xFB\xF0\x64", false, 0, 0, 0, 0, 0, 0},
      {"reserved sample rate", "\xFF\xFB\x9C\x64", false, 0, 0, 0, 0, 0, 0},
      {"reserved version", "\xFF\xEB\x90\x64", false, 0, 0, 0, 0, 0, 0},
      {"reserved layer", "\xFF\xF9\x90\x64", false, 0, 0, 0, 0, 0, 0},
      {"no sync", "\xFF\xDB\x90\x64", false, 0, 0, 0, 0, 0, 0},
      {"free format", "\xFF\xFB\x00\x64", false, 0, 0, 0, 0, 0, 0},
      {"free format padded", "\xFF\xFB\x02\x64", true, 1, 3, 0, 44100, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Decoded at offset 0 of a 4-byte view.
    const TMpegFrameHeader h = TMpegInfo::DecodeFrameHeader(TByteView(c.bytes, 4), 0);
    EXPECT_EQ(h.Valid, c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(h.Version, c.version);
    EXPECT_EQ(h.Layer, c.layer);
    EXPECT_EQ(h.Bitrate, c.bitrate);
    EXPECT_EQ(h.SampleRate, c.rate);
    EXPECT_EQ(h.ChannelMode, c.mode);
    EXPECT_EQ(h.FrameLength, c.length);
  }
  // Bytes beyond the buffer read as zero: never a header.
  EXPECT_FALSE(TMpegInfo::DecodeFrameHeader(TByteView("\xFF\xFB", 2), 0).Valid);
}

struct TSearchCase {
  const char* name;
  // Bytes the source holds before the search starts, which must not be found.
  std::string prefix;  // before the search's start position
  std::string bytes;   // from the start position on
  int32_t code;
  // -1 when no frame is found.
  int64_t framePos;    // relative to the start position
  // In kbit/s; the VBR rows hold truncated averages.
  uint16_t bitrate;
  bool vbr;
  int32_t frameCount;
  double duration;
};

std::vector<TSearchCase> SearchCases() {
  // A fixed seed keeps the noise the same on every run. The lone headers planted at 100, 1000 and
  // 4000 must be passed over, since the expected frame position is 5000.
  std::mt19937 rng(5);
  std::string noise(5000, '\0');
  for (char& ch : noise) ch = static_cast<char>(rng());
  for (size_t at : {100u, 1000u, 4000u}) noise.replace(at, 4, kL3_128);

  const std::string mpeg2Xing = [] {
    std::string f = MpegFrame("\xFF\xF3\x80\x64", 208);
    // The Xing mark goes at offset 4 + 17 = 21 in this MPEG-2 frame. 1000 plain frames follow.
    f.replace(4 + 17, 12, "Xing" + BE32(1) + BE32(1000));
    for (int i = 0; i < 1000; ++i) f += MpegFrame("\xFF\xF3\x80\x64", 208);
    return f;
  }();
  // The second frame is 522 bytes: 144 × 160000 ÷ 44100 = 522.4. The expected count is 1773 bytes
  // ÷ 417 = 4.
  const std::string mixed = Frames128(1) + MpegFrame("\xFF\xFB\xA0\x64", 522) + Frames128(2);
  auto tail = [](size_t AAfterFirst) {
    std::string s = Frames128(3);
    // Cuts the three frames, or grows them with zeros, to exactly AAfterFirst bytes.
    s.resize(AAfterFirst, '\0');
    return s;
  };
  // 100 frames × 417 = 41700 bytes, and 41700 × 8 ÷ 128000 = 2.60625 s.
  const double n128 = 100 * 417.0;
  // VBR rates come from the bytes after the Xing/VBRI frame over frames × samples ÷ rate,
  // truncated. For example, 417000 × 8 × 44100 ÷ 1152 ÷ 1000 = 127706 bit/s gives 127. 213992
  // bytes give 65535. 213996 give 65536, which wraps to 0 and is refused; 214000 wrap to 1.
  // Duration is then the bytes × 8 ÷ (rate × 1000).
  return {
      {"CBR after a tag", Tag(3, Frame(3, "TIT2", std::string("\0T", 2))), Frames128(100), 0, 0,
       128, false, 100, n128 * 8 / 128000},
      {"bitrate of the second header", "", mixed, 0, 0, 160, false,
       static_cast<int32_t>(mixed.size() / 417), mixed.size() * 8.0 / 160000},
      {"noise before frames", "", noise + Frames128(100), 0, 5000, 128, false, 100,
       n128 * 8 / 128000},
      {"noise alone", "", noise, kMpegNoFrame, -1, 0, false, 0, 0},
      {"frames before the start are not seen", Frames128(10), noise, kMpegNoFrame, -1, 0, false,
       0, 0},
      {"two frames and a cut third header", "", Frames128(2) + std::string(kL3_128, 3),
       kMpegNoFrame, -1, 0, false, 0, 0},
      {"empty", "", "", kMpegNoFrame, -1, 0, false, 0, 0},
      {"three bytes", "", std::string(kL3_128, 3), kMpegNoFrame, -1, 0, false, 0, 0},
      {"Xing MPEG-1", "", XingFrame(1, 1000) + Frames128(1000), 0, 0, 127, true, 1000,
       417000 * 8 / 127000.0},
      {"Xing MPEG-2", "", mpeg2Xing, 0, 0, 63, true, 1000, 208000 * 8 / 63000.0},
      // Without a frame count the Xing frame is passed over; the next is CBR.
      {"Xing without count flag", "", XingFrame(0, 1000) + Frames128(3), 0, 417, 128, false,
       3, 3 * 417 * 8 / 128000.0},
      {"Xing count 0", "", XingFrame(1, 0) + Frames128(3), 0, 417, 128, false, 3,
       3 * 417 * 8 / 128000.0},
      // The average bitrate is held in 16 bits; one that wraps to 0 is refused.
      {"VBR bitrate 65535", "", XingFrame(1, 1) + tail(213992), 0, 0, 65535, true, 1,
       213992 * 8 / 65535000.0},
      {"VBR bitrate wrapping to 0", "", XingFrame(1, 1) + tail(213996), 0, 417, 128, false,
       213996 / 417, 213996 * 8 / 128000.0},
      {"VBR bitrate wrapping to 1", "", XingFrame(1, 1) + tail(214000), 0, 0, 1, true, 1,
       214000 * 8 / 1000.0},
      // Fraunhofer's VBRI header counts the frames as Xing's does: ffprobe and mutagen
      // give 1.0449 s and 63.7 kbit/s for 40 frames of 64 kbit/s behind it, where the
      // frames as CBR of the first frame's length gave 1.09 s.
      {"VBRI", "", VbriFrame(40) + Frames64(40), 0, 0, 63, true, 40, 40 * 208 * 8 / 63000.0},
      {"VBRI count 0", "", VbriFrame(0) + Frames64(3), 0, 417, 64, false, 3,
       3 * 208 * 8 / 64000.0},
      // A VBRI tag must lie inside the first frame: behind one of 24 bytes it is no header.
      {"VBRI beyond a short frame", "", [] {
         std::string f;
         for (int i = 0; i < 4; ++i) f += MpegFrame("\xFF\xF3\x14\x64", 24);
         return f.replace(36, 4, "VBRI");
       }(), 0, 0, 8, false, 4, 4 * 24 * 8 / 8000.0},
      // A LAME "Info" frame is an ordinary frame.
      {"Info frame", "", [] {
         std::string f = XingFrame(1, 1000);
         f.replace(36, 4, "Info");
         return f + Frames128(2);
       }(), 0, 0, 128, false, 3, 3 * 417 * 8 / 128000.0},
  };
}

TEST(MpegInfo, FrameSearch) {
  for (const TSearchCase& c : SearchCases()) {
    SCOPED_TRACE(c.name);
    TInfoMemorySource src(c.prefix + c.bytes);
    src.Seek(c.prefix.size());
    TMpegInfo info;
    ASSERT_EQ(info.ReadFromStream(src), c.code);
    // FileSize counts the prefix too, even though the search starts after it.
    EXPECT_EQ(info.FileSize, static_cast<int64_t>(c.prefix.size() + c.bytes.size()));
    EXPECT_EQ(info.Found, c.code == 0);
    EXPECT_EQ(info.FramePosition,
              c.framePos < 0 ? -1 : static_cast<int64_t>(c.prefix.size()) + c.framePos);
    EXPECT_EQ(info.Bitrate, c.bitrate);
    EXPECT_EQ(info.VBR, c.vbr);
    EXPECT_EQ(info.FrameCount, c.frameCount);
    EXPECT_DOUBLE_EQ(info.Duration, c.duration);
    if (c.code == 0) {
      EXPECT_GT(info.SampleRate, 0);
      // Every found stream here decodes as stereo.
      EXPECT_EQ(info.GetChannels(), aicStereo);
    } else {
      EXPECT_EQ(info.SampleRate, 0);
    }
  }
}

TEST(MpegInfo, SearchStopsOnAbort) {
  // 8 MiB of zeros with the abort flag already set must throw EInfoAborted, not return.
  TInfoMemorySource src(std::string(8 << 20, '\0'));
  std::atomic<bool> abort{true};
  src.SetAbortFlag(&abort);
  TMpegInfo info;
  EXPECT_THROW(info.ReadFromStream(src), EInfoAborted);
  abort = false;
  // After the flag is cleared, the same object rewinds and reads again, now reporting no frame.
  src.Seek(0);
  EXPECT_EQ(info.ReadFromStream(src), kMpegNoFrame);
  EXPECT_EQ(info.FramePosition, -1);
}

// Both tags and the frames read from one file, as the audio reader does it.
TEST(MpegInfo, TaggedFileReadThroughOneSource) {
  TTempFolder folder;
  const std::string tag =
      Tag(4, Frame(4, "TIT2", "\x03Song") + Frame(4, "APIC", std::string(500000, 'p')), 0, "",
          100);
  const std::string mono(MpegFrame("\xFF\xFB\x90\xC4", kL3_128Len));
  std::string audio;
  for (int i = 0; i < 50; ++i) audio += mono;
  WriteBytes(folder / "song.mp3", tag + audio + ID3v1("Old", "1990", Field("", 30), 17));

  TInfoFileSource src(folder / "song.mp3");
  TID3v1Tag v1;
  TID3v2Tag v2;
  TMpegInfo mpeg;
  // v1 is read first. The v2 read that follows on the same source must still find its header at
  // the start.
  EXPECT_EQ(v1.ReadFromStream(src), 0);
  EXPECT_EQ(v2.ReadFromStream(src), 0);
  src.Seek(v2.Exists ? static_cast<uint64_t>(v2.Size) : 0);
  EXPECT_EQ(mpeg.ReadFromStream(src), 0);
  EXPECT_EQ(v1.GetGenre(), "Rock");
  EXPECT_EQ(v2.GetTitle(), "Song");
  EXPECT_EQ(v2.Frames[1].Size, 500000);
  EXPECT_EQ(mpeg.FramePosition, static_cast<int64_t>(tag.size()));
  EXPECT_EQ(mpeg.GetChannels(), aicMono);
  EXPECT_EQ(mpeg.SampleRate, 44100);
  EXPECT_EQ(mpeg.Bitrate, 128);
  EXPECT_EQ(mpeg.FrameCount, 50);  // the ID3v1 tag's 128 bytes count as audio
  // 50 × 417 audio bytes plus the 128 tag bytes, at 128 kbit/s.
  EXPECT_DOUBLE_EQ(mpeg.Duration, (audio.size() + 128) * 8 / 128000.0);
}

}  // namespace
