#include "fonts/FreeTypeFaces.h"

#include FT_TRUETYPE_TABLES_H

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FT_Library ThreadFreeType() {
  struct TLib {
    FT_Library Lib = nullptr;
    TLib() {
      if (FT_Init_FreeType(&Lib) != 0) Lib = nullptr;
    }
    ~TLib() {
      if (Lib) FT_Done_FreeType(Lib);
    }
  };
  thread_local TLib lib;
  return lib.Lib;
}

namespace {

// A font file read with pread. FreeType's own file stream maps the file, and
// unmapping it flushes the TLB of every processor the process runs on: with a
// thread per processor opening thousands of files, that took half the time.
// FreeType copies only the tables and glyphs it reads. Its reads are mostly a
// few bytes each (an offset, a glyph, a metric), so small ones are served from
// a block read ahead: hundreds of calls into the kernel per file became tens.
struct TFileStream {
  FT_StreamRec Stream{};  // first, so that FreeType's pointer is ours
  int Fd = -1;
  // A few blocks, as a glyph's reads alternate between tables.
  static constexpr unsigned long kBlock = 4096;
  static constexpr int kBlocks = 4;
  struct TBlock {
    unsigned long Offset = 0;
    unsigned long Size = 0;  // bytes of the file held
    unsigned char Bytes[kBlock];
  } Blocks[kBlocks];
  int NextBlock = 0;  // the one replaced next
};

unsigned long ReadFully(int AFd, unsigned long AOffset, unsigned char* ABuffer,
                        unsigned long ACount) {
  unsigned long done = 0;
  while (done < ACount) {
    const ssize_t n =
        ::pread(AFd, ABuffer + done, ACount - done, static_cast<off_t>(AOffset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<unsigned long>(n);
  }
  return done;
}

unsigned long ReadFileStream(FT_Stream AStream, unsigned long AOffset, unsigned char* ABuffer,
                             unsigned long ACount) {
  auto* file = static_cast<TFileStream*>(AStream->descriptor.pointer);
  // A count of 0 is a seek, which cannot fail short of the end.
  if (ACount == 0) return AOffset > AStream->size ? 1 : 0;
  if (ACount > TFileStream::kBlock / 4) return ReadFully(file->Fd, AOffset, ABuffer, ACount);
  TFileStream::TBlock* block = nullptr;
  for (TFileStream::TBlock& b : file->Blocks)
    if (AOffset >= b.Offset && AOffset - b.Offset + ACount <= b.Size) block = &b;
  if (!block) {
    block = &file->Blocks[file->NextBlock];
    file->NextBlock = (file->NextBlock + 1) % TFileStream::kBlocks;
    block->Offset = AOffset;
    block->Size = ReadFully(file->Fd, AOffset, block->Bytes, TFileStream::kBlock);
  }
  // Short only at the end of the file.
  const unsigned long count = AOffset - block->Offset < block->Size
                                  ? std::min(ACount, block->Size - (AOffset - block->Offset))
                                  : 0;
  std::copy_n(block->Bytes + (AOffset - block->Offset), count, ABuffer);
  return count;
}

void CloseFileStream(FT_Stream AStream) {
  auto* stream = static_cast<TFileStream*>(AStream->descriptor.pointer);
  ::close(stream->Fd);
  delete stream;
}

}  // namespace

TFacePtr OpenSizedFace(const std::string& AFile, int32_t APixelSize) {
  FT_Library lib = ThreadFreeType();
  if (!lib) return nullptr;
  const int fd = ::open(AFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
      static_cast<uint64_t>(info.st_size) > std::numeric_limits<unsigned long>::max()) {
    ::close(fd);
    return nullptr;
  }
  auto* stream = new TFileStream;
  stream->Fd = fd;
  stream->Stream.size = static_cast<unsigned long>(info.st_size);
  stream->Stream.descriptor.pointer = stream;
  stream->Stream.read = ReadFileStream;
  stream->Stream.close = CloseFileStream;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream->Stream;
  FT_Face raw = nullptr;
  // FreeType closes the stream itself, on error too.
  if (FT_Open_Face(lib, &args, 0, &raw) != 0) return nullptr;
  TFacePtr face(raw);
  if (!FT_IS_SCALABLE(raw) || raw->units_per_EM == 0 ||
      FT_Set_Char_Size(raw, APixelSize * 64, APixelSize * 64, 0, 0) != 0)
    return nullptr;
  return face;
}

int32_t FixedFromReal(double AValue) {
  // Halves up, as qRound does; held within 32 bits for huge sizes of tiny ems.
  return static_cast<int32_t>(std::clamp(std::floor(AValue * 64.0 + 0.5),
                                         double{std::numeric_limits<int32_t>::min()},
                                         double{std::numeric_limits<int32_t>::max()}));
}
int32_t FixedRound(int32_t AValue) {
  return (AValue + 32) & -64;
}
int32_t RoundFixed(int32_t AValue) {
  return qRound(AValue / 64.0);
}

bool HasSfntTable(FT_Face AFace, FT_ULong ATag) {
  FT_ULong length = 0;
  return FT_Load_Sfnt_Table(AFace, ATag, 0, nullptr, &length) == 0 && length > 0;
}

void HeightMetrics(FT_Face AFace, int32_t APixelSize, bool ASubPixel, int32_t& AAscent,
                   int32_t& ADescent) {
  AAscent = static_cast<int32_t>(AFace->size->metrics.ascender);
  ADescent = static_cast<int32_t>(-AFace->size->metrics.descender);
  const bool bitmaps = HasSfntTable(AFace, FT_MAKE_TAG('E', 'B', 'L', 'C')) ||
                       HasSfntTable(AFace, FT_MAKE_TAG('C', 'B', 'L', 'C')) ||
                       HasSfntTable(AFace, FT_MAKE_TAG('b', 'd', 'a', 't'));
  if (bitmaps) return;
  const double upem = AFace->units_per_EM;
  const auto scaled = [&](int32_t AValue) { return FixedFromReal(AValue * APixelSize / upem); };
  if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(AFace, FT_SFNT_HHEA));
      hhea && !(hhea->Ascender == 0 && hhea->Descender == 0)) {
    AAscent = scaled(hhea->Ascender);
    ADescent = scaled(-hhea->Descender);
  }
  // An OS/2 table that reaches the win values, whatever its version, read as
  // it is: FreeType fills a shorter one from the bytes after it.
  constexpr FT_ULong kOs2Size = 78;
  const FT_ULong os2Tag = FT_MAKE_TAG('O', 'S', '/', '2');
  FT_ULong length = 0;
  FT_Byte os2[kOs2Size];
  if (FT_Load_Sfnt_Table(AFace, os2Tag, 0, nullptr, &length) == 0 && length >= kOs2Size &&
      (length = kOs2Size, FT_Load_Sfnt_Table(AFace, os2Tag, 0, os2, &length) == 0)) {
    const auto field = [&](size_t AOffset) { return (os2[AOffset] << 8) | os2[AOffset + 1]; };
    const bool useTypo = (field(62) & 0x80) != 0;
    const int32_t typoAscent = static_cast<int16_t>(field(68));
    const int32_t typoDescent = static_cast<int16_t>(field(70));
    const int32_t winAscent = field(74), winDescent = field(76);
    // Values of 0 and 0 stand for none given.
    if (useTypo) {
      if (!(typoAscent == 0 && typoDescent == 0)) {
        AAscent = scaled(typoAscent);
        ADescent = scaled(-typoDescent);
      }
    } else if (!(winAscent == 0 && winDescent == 0)) {
      AAscent = scaled(winAscent);
      ADescent = scaled(winDescent);
    }
  }
  if (!ASubPixel) {
    AAscent = FixedRound(AAscent);
    ADescent = FixedRound(ADescent);
  }
}

void AddOutlineToPath(QPainterPath& APath, const FT_Outline& AOutline, double AX, double AY) {
  const auto at = [&](int AIndex) {
    const FT_Vector& v = AOutline.points[AIndex];
    return QPointF(AX + v.x / 64.0, AY - v.y / 64.0);
  };
  int first = 0;
  for (int c = 0; c < AOutline.n_contours; ++c) {
    const int last = AOutline.contours[c];
    if (last < first || last >= AOutline.n_points) break;
    const int n = last - first + 1;
    const auto tag = [&](int k) { return FT_CURVE_TAG(AOutline.tags[first + (k % n)]); };
    const auto point = [&](int k) { return at(first + (k % n)); };
    int s0 = 0;
    while (s0 < n && tag(s0) != FT_CURVE_TAG_ON) ++s0;
    QPointF cur;
    int step = 1;
    if (s0 == n) {  // no point on the curve: start between the last and the first
      s0 = 0;
      cur = (point(0) + point(n - 1)) / 2;
      step = 0;
    } else {
      cur = point(s0);
    }
    const QPointF start = cur;
    APath.moveTo(cur);
    while (step <= n) {
      const int k = s0 + step;
      if (step == n && step != 0 && tag(s0) != FT_CURVE_TAG_ON) break;
      if (tag(k) == FT_CURVE_TAG_ON) {
        APath.lineTo(point(k));
        cur = point(k);
        ++step;
      } else if (tag(k) == FT_CURVE_TAG_CONIC) {
        const bool nextOn = tag(k + 1) == FT_CURVE_TAG_ON;
        QPointF end = nextOn ? point(k + 1) : (point(k) + point(k + 1)) / 2;
        if (step + 1 > n) end = start;
        const QPointF c = point(k);
        APath.cubicTo(cur + 2.0 / 3.0 * (c - cur), end + 2.0 / 3.0 * (c - end), end);
        cur = end;
        step += nextOn ? 2 : 1;
      } else {
        APath.cubicTo(point(k), point(k + 1), point(k + 2));
        cur = point(k + 2);
        step += 3;
      }
    }
    APath.closeSubpath();
    first = last + 1;
  }
}

