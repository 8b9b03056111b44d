// Which font file a family name selects, from one listing of the installed
// fonts, so that fonts can be measured from their files on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/KelmBasic.h"

// One installed face as fontconfig lists it.
struct TFontFaceInfo {
  std::string File;
  int32_t Index = 0;     // face in a collection; named instances in the bits above 16
  TStrArray Families;    // every family name the face carries
  int32_t Slant = 0;     // fontconfig scale: 0 upright
  double Weight = 80;    // fontconfig scale: 80 regular
  double Width = 100;    // fontconfig scale: 100 normal
  bool Variable = false; // the whole variable font rather than one instance
  std::string Foundry;   // empty when fontconfig names none
};

// Every installed face, in one fontconfig listing.
std::vector<TFontFaceInfo> ListInstalledFontFaces();

// The first family name of every installed face: the name fontconfig knows the
// family by. A face's further names are aliases (other languages) or names of a
// part of the family (a "Condensed" name). Empty when fontconfig lists nothing.
std::set<std::string> ListFirstFamilyNames();

// The name Qt gives the font a style-less QFont of AFamily selects
// (QFontInfo::family): "Family [foundry]" where the family's faces come from
// more than one foundry. Needs a QGuiApplication; safe on any thread.
std::string QtSelectedFamilyName(const std::string& AFamily);

// Family name -> the file of the face a style-less QFont of that family
// selects: upright first, then the weight nearest regular, then the width
// nearest normal. Where the family's faces come from more than one foundry,
// only the faces of the foundry AQtName names count (the function is asked
// for those families alone). A family is left out when that leaves a tie or
// no face, or when the chosen face is not face 0 of its file or is a variable
// font: those are measured the slow way.
std::map<std::string, std::string> ResolveFontFamilies(
    const std::vector<TFontFaceInfo>& AFaces,
    const std::function<std::string(const std::string&)>& AQtName = QtSelectedFamilyName);
