#include "fonts/FreeTypeFaces.h"

#include FT_TRUETYPE_TABLES_H

#include <QtGlobal>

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

TFacePtr OpenSizedFace(const std::string& AFile, int32_t APixelSize) {
  FT_Library lib = ThreadFreeType();
  FT_Face raw = nullptr;
  if (!lib || FT_New_Face(lib, AFile.c_str(), 0, &raw) != 0) return nullptr;
  TFacePtr face(raw);
  if (!FT_IS_SCALABLE(raw) || raw->units_per_EM == 0 ||
      FT_Set_Char_Size(raw, APixelSize * 64, APixelSize * 64, 0, 0) != 0)
    return nullptr;
  return face;
}

int32_t FixedFromReal(double AValue) {
  return static_cast<int32_t>(AValue * 64.0);
}
int32_t FixedRound(int32_t AValue) {
  return (AValue + 32) & -64;
}
int32_t RoundFixed(int32_t AValue) {
  return qRound(AValue / 64.0);
}

namespace {

bool HasTable(FT_Face AFace, FT_ULong ATag) {
  FT_ULong length = 0;
  return FT_Load_Sfnt_Table(AFace, ATag, 0, nullptr, &length) == 0 && length > 0;
}

}  // namespace

void HeightMetrics(FT_Face AFace, int32_t APixelSize, bool ASubPixel, int32_t& AAscent,
                   int32_t& ADescent) {
  AAscent = static_cast<int32_t>(AFace->size->metrics.ascender);
  ADescent = static_cast<int32_t>(-AFace->size->metrics.descender);
  const bool bitmaps = HasTable(AFace, FT_MAKE_TAG('E', 'B', 'L', 'C')) ||
                       HasTable(AFace, FT_MAKE_TAG('C', 'B', 'L', 'C')) ||
                       HasTable(AFace, FT_MAKE_TAG('b', 'd', 'a', 't'));
  if (bitmaps) return;
  const double upem = AFace->units_per_EM;
  if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(AFace, FT_SFNT_HHEA));
      hhea && !(hhea->Ascender == 0 && hhea->Descender == 0)) {
    AAscent = FixedFromReal(hhea->Ascender * APixelSize / upem);
    ADescent = -FixedFromReal(hhea->Descender * APixelSize / upem);
  }
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(AFace, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF && (os2->fsSelection & 0x80) &&
      !(os2->sTypoAscender == 0 && os2->sTypoDescender == 0)) {
    AAscent = FixedFromReal(os2->sTypoAscender * APixelSize / upem);
    ADescent = -FixedFromReal(os2->sTypoDescender * APixelSize / upem);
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

