#include "fonts/FontFileIndex.h"

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontInfo>
#include <cmath>
#include <memory>
#include <optional>
#include <tuple>

#include "foundation/QStringConv.h"

namespace {

// The foundry, lower case, that Qt's name AQtName for a font of AFamily
// names ("Family [foundry]"); nothing when it names another family or no
// foundry.
std::optional<std::string> FoundryInQtName(const std::string& AFamily, const std::string& AQtName) {
  const size_t n = AFamily.size();
  if (AQtName.size() < n + 3 || AQtName.compare(n, 2, " [") != 0 || !AQtName.ends_with(']') ||
      UTF8LowerCase(std::string_view(AQtName).substr(0, n)) != UTF8LowerCase(AFamily))
    return std::nullopt;
  return UTF8LowerCase(std::string_view(AQtName).substr(n + 2, AQtName.size() - n - 3));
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
  // Qt keeps a family's faces apart by foundry (regardless of case) and
  // selects from the faces of one foundry; which one, only Qt can say, and
  // asking costs a font engine, so it is asked only where there is a choice.
  struct TFoundries {
    std::string First;
    bool Several = false;
  };
  std::map<std::string, TFoundries> foundries;
  std::vector<std::string> lowerFoundries;
  lowerFoundries.reserve(AFaces.size());
  for (const TFontFaceInfo& face : AFaces) {
    lowerFoundries.push_back(UTF8LowerCase(face.Foundry));
    for (const std::string& family : face.Families) {
      const auto [it, added] = foundries.try_emplace(family, TFoundries{lowerFoundries.back()});
      if (!added && it->second.First != lowerFoundries.back()) it->second.Several = true;
    }
  }
  // Family -> the foundry Qt selects from, or nothing where no face is known to be Qt's.
  std::map<std::string, std::optional<std::string>> selected;
  for (const auto& [family, f] : foundries)
    if (f.Several) selected.emplace(family, FoundryInQtName(family, AQtName(family)));

  struct TBest {
    const TFontFaceInfo* Face = nullptr;
    std::tuple<bool, double, double> Rank;
    bool Tie = false;
  };
  std::map<std::string, TBest> best;
  for (size_t i = 0; i < AFaces.size(); ++i) {
    const TFontFaceInfo& face = AFaces[i];
    const auto rank = std::make_tuple(face.Slant != 0, std::fabs(face.Weight - 80),
                                      std::fabs(face.Width - 100));
    for (const std::string& family : face.Families) {
      if (const auto it = selected.find(family);
          it != selected.end() && it->second != lowerFoundries[i])
        continue;
      TBest& b = best[family];
      if (b.Face && b.Face->File == face.File && b.Face->Index == face.Index) continue;
      if (!b.Face || rank < b.Rank) {
        b = {&face, rank, false};
      } else if (rank == b.Rank) {
        b.Tie = true;
      }
    }
  }
  std::map<std::string, std::string> files;
  for (const auto& [family, b] : best)
    if (!b.Tie && b.Face->Index == 0 && !b.Face->Variable) files.emplace(family, b.Face->File);
  return files;
}
