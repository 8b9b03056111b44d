#include "fonts/FontFileIndex.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>

#include "foundation/QStringConv.h"

namespace {

// The foundry that Qt's name AQtName for a font of AFamily names ("Family
// [foundry]"); nothing when it names another family or no foundry.
std::optional<std::string> FoundryInQtName(const std::string& AFamily, const std::string& AQtName) {
  const size_t n = AFamily.size();
  if (AQtName.size() < n + 3 || AQtName.compare(n, 2, " [") != 0 || !AQtName.ends_with(']') ||
      UTF8LowerCase(std::string_view(AQtName).substr(0, n)) != UTF8LowerCase(AFamily))
    return std::nullopt;
  return AQtName.substr(n + 2, AQtName.size() - n - 3);
}

// Qt tells foundries apart regardless of case.
bool SameFoundry(const std::string& A, const std::string& B) {
  return A == B || UTF8LowerCase(A) == UTF8LowerCase(B);
}

// How far a face of fontconfig weight AWeight lies from regular as Qt measures
// it: fontconfig's whole weight mapped onto Qt's scale in integer steps, and the
// distance from 400 in whole tens, truncated. Light (300) and Medium (500) are
// equally far for Qt, though not in fontconfig's units.
int32_t QtWeightTensFromRegular(double AWeight) {
  static constexpr int32_t kSteps[][2] = {{0, 100},   {40, 200},  {50, 300},
                                          {80, 400},  {100, 500}, {180, 600},
                                          {200, 700}, {205, 800}, {210, 900}};
  // Qt reads the weight as a whole number, as fontconfig hands it out; one that
  // is no number (a broken cache) counts as 0.
  const int32_t fc = AWeight >= 0 ? static_cast<int32_t>(std::min(AWeight, 1000.0)) : 0;
  int32_t qt = 900;
  for (size_t i = 1; i < std::size(kSteps); ++i) {
    if (fc <= kSteps[i][0]) {
      const auto& [x0, y0] = kSteps[i - 1];
      const auto& [x1, y1] = kSteps[i];
      qt = y0 + (fc - x0) * (y1 - y0) / (x1 - x0);
      break;
    }
  }
  return std::abs(qt - 400) / 10;
}

}  // namespace

std::vector<TFontFaceInfo> ListInstalledFontFaces() {
  std::vector<TFontFaceInfo> faces;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                  FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_SLANT, FC_WEIGHT, FC_WIDTH, FC_VARIABLE,
                       FC_FOUNDRY, nullptr),
      FcObjectSetDestroy);
  if (!pattern || !objects) return faces;
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
      FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
  if (!set) return faces;
  faces.reserve(static_cast<size_t>(set->nfont));
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
    TFontFaceInfo face;
    face.File = reinterpret_cast<const char*>(file);
    int value = 0;
    if (FcPatternGetInteger(p, FC_INDEX, 0, &value) == FcResultMatch) face.Index = value;
    if (FcPatternGetInteger(p, FC_SLANT, 0, &value) == FcResultMatch) face.Slant = value;
    double d = 0;
    // A weight or width given as a range belongs to a variable font.
    if (FcPatternGetDouble(p, FC_WEIGHT, 0, &d) == FcResultMatch)
      face.Weight = d;
    else
      face.Variable = true;
    if (FcPatternGetDouble(p, FC_WIDTH, 0, &d) == FcResultMatch)
      face.Width = d;
    else
      face.Variable = true;
    FcBool variable = FcFalse;
    if (FcPatternGetBool(p, FC_VARIABLE, 0, &variable) == FcResultMatch && variable)
      face.Variable = true;
    if (FcPatternGetString(p, FC_FOUNDRY, 0, &file) == FcResultMatch && file)
      face.Foundry = reinterpret_cast<const char*>(file);
    for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &file) == FcResultMatch; ++k)
      if (file) face.Families.emplace_back(reinterpret_cast<const char*>(file));
    faces.push_back(std::move(face));
  }
  return faces;
}

std::set<std::string> ListFirstFamilyNames() {
  std::set<std::string> names;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                  FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
      FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
  if (!pattern || !objects) return names;
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(
      FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
  if (!set) return names;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
      names.emplace(reinterpret_cast<const char*>(family));
  }
  return names;
}

std::string QtSelectedFamilyName(const std::string& AFamily) {
  return FromQString(QFontInfo(QFont(ToQString(AFamily))).family());
}

std::map<std::string, std::string> ResolveFontFamilies(
    const std::vector<TFontFaceInfo>& AFaces,
    const std::function<std::string(const std::string&)>& AQtName) {
  struct TBest {
    const TFontFaceInfo* Face = nullptr;
    std::tuple<bool, int32_t, double> Rank;
    bool Tie = false;
    const std::string* Foundry = nullptr;  // of the family's first face
    bool Foundries = false;                // faces of more than one foundry
  };
  const auto consider = [](TBest& b, const TFontFaceInfo& face) {
    if (b.Face && b.Face->File == face.File && b.Face->Index == face.Index) return;
    const auto rank = std::make_tuple(face.Slant != 0, QtWeightTensFromRegular(face.Weight),
                                      std::fabs(face.Width - 100));
    if (!b.Face || rank < b.Rank) {
      b.Face = &face;
      b.Rank = rank;
      b.Tie = false;
    } else if (rank == b.Rank) {
      b.Tie = true;
    }
  };
  std::map<std::string, TBest> best;
  for (const TFontFaceInfo& face : AFaces) {
    for (const std::string& family : face.Families) {
      TBest& b = best[family];
      if (!b.Foundry)
        b.Foundry = &face.Foundry;
      else if (!b.Foundries && !SameFoundry(*b.Foundry, face.Foundry))
        b.Foundries = true;
      consider(b, face);
    }
  }
  // Qt keeps a family's faces apart by foundry and selects from the faces of
  // one foundry; which one, only Qt can say, and asking costs a font engine,
  // so it is asked only where there is a choice.
  std::map<std::string, std::optional<std::string>> selected;
  for (auto& [family, b] : best) {
    if (!b.Foundries) continue;
    selected.emplace(family, FoundryInQtName(family, AQtName(family)));
    b.Face = nullptr;
  }
  if (!selected.empty()) {
    for (const TFontFaceInfo& face : AFaces) {
      for (const std::string& family : face.Families) {
        const auto it = selected.find(family);
        if (it != selected.end() && it->second && SameFoundry(*it->second, face.Foundry))
          consider(best[family], face);
      }
    }
  }
  std::map<std::string, std::string> files;
  for (const auto& [family, b] : best)
    if (b.Face && !b.Tie && b.Face->Index == 0 && !b.Face->Variable)
      files.emplace(family, b.Face->File);
  return files;
}
